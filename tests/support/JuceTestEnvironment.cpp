#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Keeps this process's own framework (message manager, GUI) initialised
    // for the whole test run.
    class JuceTestEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceTestEnvironment);
}
