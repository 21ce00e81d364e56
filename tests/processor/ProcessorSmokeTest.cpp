/*
 * Checks that a freshly constructed processor exposes nineteen parameters and reports its name.
 */
#include "HalvorekAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorSmoke, ConstructsWithNineteenParameters)
{
    juce::ScopedJuceInitialiser_GUI gui;
    HalvorekAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 19);
    EXPECT_EQ (processor.getName(), "Halvorek");
}
