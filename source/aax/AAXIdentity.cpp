/*
 * Builds the reverse-domain effect identifier by reversing the dot-separated labels of a host name
 * and appending the product name.
 */
#include "AAXIdentity.h"

#include "BuildSettings.h"

#include <vector>

namespace halvorek::aax
{
    std::string makeEffectIdentifier (const std::string& host, const std::string& product)
    {
        // Everything from the first ':' on is cut off. Without a ':', find gives npos and substr
        // keeps the whole string.
        const auto hostName = host.substr (0, host.find (':'));

        std::vector<std::string> labels;
        std::string::size_type start = 0;

        // The loop tests start <= size so that the last label, which has no dot after it, is also
        // taken. Start ends at size + 1.
        while (start <= hostName.size())
        {
            auto end = hostName.find ('.', start);
            if (end == std::string::npos)
                end = hostName.size();

            // Empty labels from leading, trailing or doubled dots are dropped: "a..b." gives only
            // "a" and "b".
            if (end > start)
                labels.push_back (hostName.substr (start, end - start));

            start = end + 1;
        }

        std::string identifier;

        for (auto label = labels.rbegin(); label != labels.rend(); ++label)
            identifier += *label + ".";

        // With no labels at all, the result is the product name alone.
        return identifier + product;
    }

    std::string effectIdentifier()
    {
        return makeEffectIdentifier (halvorek::settings::makerHost, JucePlugin_Name);
    }
}
