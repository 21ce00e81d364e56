/*
 * Checks a hosted AAX instance against an in-process HalvorekAudioProcessor. It compares the
 * names, defaults and order of the processor's parameters, and checks the framework's extra master
 * bypass at the end. It also checks that a host-side change to drive gives the same audio as
 * setting that parameter directly.
 */
#include "HalvorekAudioProcessor.h"
#include "HostedInstance.h"

#include <gtest/gtest.h>

TEST (AaxParameters, NineteenInLayoutOrderThenTheFrameworksMasterBypass)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

    HalvorekAudioProcessor reference;
    const auto& expected = reference.getParameters();
    ASSERT_EQ (expected.size(), 19);
    // The processor's 19 parameters plus the appended master bypass make 20, so AAX indices 0 to
    // 18 line up with the processor's list and index 19 is the bypass.
    ASSERT_EQ (instance.parameterCount(), 20);

    for (int i = 0; i < 19; ++i)
    {
        const auto id = instance.parameterID (i);
        EXPECT_EQ (instance.parameterName (id), expected[i]->getName (31).toStdString()) << i;
        EXPECT_DOUBLE_EQ (instance.defaultValue (id), (double) expected[i]->getDefaultValue()) << i;
    }

    const auto bypassID = instance.parameterID (19);
    EXPECT_EQ (bypassID, "MasterBypassID");
    EXPECT_EQ (instance.masterBypassID(), bypassID);
    EXPECT_EQ (instance.parameterName (bypassID), "Master Bypass");
    EXPECT_EQ (instance.defaultValue (bypassID), 0.0);
    EXPECT_EQ (instance.normalisedValue (bypassID), 0.0);

    // The framework numbers the parameters as the build's legacy IDs ask.
    EXPECT_EQ (instance.parameterID (0), "0");
    EXPECT_EQ (instance.parameterName (instance.parameterID (2)), "Drive (dB)");
}

TEST (AaxParameters, HostChangeOfDriveReachesTheProcessor)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

    HalvorekAudioProcessor reference;
    // The drive index is found in the processor's list and reused as the AAX index, which holds
    // because the first test checks that the two orders match.
    const int drive = reference.getParameters().indexOf (reference.parameters.getParameter ("drive"));
    ASSERT_GE (drive, 0);
    const auto driveID = instance.parameterID (drive);
    ASSERT_EQ (instance.parameterName (driveID), "Drive (dB)");

    constexpr double newDrive = 0.875;
    const auto input = testSignal (2, 8);

    instance.setNormalisedValue (driveID, newDrive);
    EXPECT_DOUBLE_EQ (instance.normalisedValue (driveID), newDrive);
    const auto hosted = instance.run (input, false);

    const auto changed = runInProcess (input, [drive] (juce::AudioProcessor& p)
    {
        p.getParameters()[drive]->setValueNotifyingHost ((float) newDrive);
    });

    EXPECT_EQ (hosted, changed);
    // Exact sample equality with the changed run, together with inequality against an unchanged
    // run, shows that the hosted value change took effect.
    EXPECT_NE (hosted, runInProcess (input));
}
