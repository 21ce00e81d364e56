/*
 * Builds the update query address from a host and a version and asks it once; an update counts as
 * available only when the server answers with status 202.
 */
#include "UpdateCheck.h"

#include "BuildSettings.h"

namespace UpdateCheck
{
    juce::String makeAddress (const juce::String& host, const juce::String& version)
    {
        return "https://" + host + "/halvorek_update.php" + "?v=" + version;
    }

    juce::String makeBuildAddress()
    {
        return makeAddress (halvorek::settings::updateHost, JucePlugin_VersionString);
    }

    bool isUpdateAvailable (const juce::String& address)
    {
        const juce::URL url (address);

        juce::StringPairArray responseHeaders;
        int statusCode = 0;

        auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                           .withConnectionTimeoutMs (3000)
                           .withResponseHeaders (&responseHeaders)
                           .withStatusCode (&statusCode)
                           .withNumRedirectsToFollow (5);

        const std::unique_ptr<juce::InputStream> stream (url.createInputStream (options));
        // A 202 alone means yes: a 200 or any other status gives false, and so does a stream that
        // never opened, whatever the status; the stream is dropped here unread.
        return stream != nullptr && statusCode == 202;
    }
}
