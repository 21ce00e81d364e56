#pragma once

#include <juce_core/juce_core.h>

namespace UpdateCheck
{
    // "https://" + host + "/halvorek_update.php?v=" + version
    juce::String makeAddress (const juce::String& host, const juce::String& version);

    // The address that this build's processors ask: the update host of the
    // build settings and the plug-in's version.
    juce::String makeBuildAddress();

    // One GET to the address (query in the address, 3000 ms time-out, at most
    // five redirects). True only for an open stream with status 202; the
    // body is never read.
    bool isUpdateAvailable (const juce::String& address);
}
