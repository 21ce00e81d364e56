#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace
{
    // Xlib's default handler ends the process on any protocol error. A plug-in
    // lives in a host that installs its own handler; so does this test run.
    // Without a window manager on the test display some window-manager atoms
    // do not exist, and the framework's property writes with them fail harmlessly.
    int ignoredXErrors = 0;

    int ignoreXError (Display*, XErrorEvent*)
    {
        ++ignoredXErrors;
        return 0;
    }

    // Keeps the framework's message manager and desktop alive for the whole run.
    class EditorTestEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            XSetErrorHandler (ignoreXError);
            juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        }

        void TearDown() override
        {
            juce.reset();

            if (ignoredXErrors > 0)
                std::fprintf (stderr, "%d X protocol errors ignored (no window manager on the display)\n", ignoredXErrors);
        }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new EditorTestEnvironment);
}
