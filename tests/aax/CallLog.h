#pragma once

#include <string>
#include <vector>

// Every call the plug-in makes into the recording host, in order, as text.
class CallLog
{
public:
    void add (std::string line) { lines.push_back (std::move (line)); }

    std::vector<std::string> lines;
    std::vector<std::string> trace;
};
