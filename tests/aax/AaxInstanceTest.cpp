#include "AaxLibrary.h"
#include "HostedInstance.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (AaxInstance, ProcessesBitForBitLikeTheProcessorInThisProcess)
{
    for (auto format : { AAX_eStemFormat_Stereo, AAX_eStemFormat_Mono })
    {
        const int channels = AAX_STEM_FORMAT_CHANNEL_COUNT (format);
        HostedInstance instance (format);
        ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

        const auto input = testSignal (channels, 8);
        const auto hosted = instance.run (input, false);

        EXPECT_EQ (hosted, runInProcess (input)) << channels << " channels";
        EXPECT_NE (hosted, input) << channels << " channels: the effect must colour the signal";
    }
}

TEST (AaxInstance, BlockLongerThanThePreparedLengthIsProcessedWhole)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

    // 4096 samples in one call: four times what the client prepares for. The
    // client prepares the processor again for that length, then runs it once.
    const auto input = testSignal (2, 8);
    auto hosted = input;
    instance.process (hosted, false);

    EXPECT_EQ (hosted, runInProcess (input, {}, 4096));
    EXPECT_NE (hosted, runInProcess (input));
}

TEST (AaxInstance, HostBypassPassesTheInputThrough)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);

    const auto input = testSignal (2, 4);
    EXPECT_EQ (instance.run (input, true), input);
    EXPECT_NE (instance.run (input, false), input);
}

// The framework's bypass parameter reaches the audio the AAX way: the host
// asks for coefficients, the instance posts the value to the bypass field, and
// the host hands that packet to the next blocks.
TEST (AaxInstance, MasterBypassParameterDrivesTheBypassField)
{
    HostedInstance instance (AAX_eStemFormat_Stereo);
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);
    const auto input = testSignal (2, 2);

    for (const double bypassed : { 1.0, 0.0 })
    {
        instance.setNormalisedValue (instance.masterBypassID(), bypassed);
        EXPECT_EQ (instance.normalisedValue (instance.masterBypassID()), bypassed);
        ASSERT_EQ (instance.parameters->GenerateCoefficients(), AAX_SUCCESS);

        const auto& packet = instance.controller.packets[3];
        ASSERT_EQ (packet.size(), sizeof (std::int32_t));
        std::int32_t field = 0;
        std::memcpy (&field, packet.data(), sizeof (field));

        if (bypassed > 0.5)
            EXPECT_EQ (instance.run (input, field), input);
        else
            EXPECT_NE (instance.run (input, field), input);
    }
}

TEST (AaxInstance, LayoutTheDescriptionDidNotOfferIsRefused)
{
    HostedInstance instance (AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
    EXPECT_EQ (instance.initialised(), AAX_ERROR_UNIMPLEMENTED);
}

TEST (AaxInstance, InstancesKeepTheLibraryLoaded)
{
    const auto canUnload = AaxLibrary::get().function<ACFCANUNLOADNOWTYPE> ("ACFCanUnloadNow");
    describedEffect();
    EXPECT_EQ (canUnload (nullptr), ACF_OK);

    {
        HostedInstance instance (AAX_eStemFormat_Stereo);
        EXPECT_NE (canUnload (nullptr), ACF_OK);
    }

    EXPECT_EQ (canUnload (nullptr), ACF_OK);
}
