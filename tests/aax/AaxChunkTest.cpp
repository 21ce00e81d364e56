/*
 * Checks that the AAX build's 'juce' chunk is exactly the processor's saved state. A
 * HostedInstance's chunk is compared with the bytes a processor in this process saves, then
 * restored into a fresh instance and checked value by value and by its output. States are also
 * carried both ways between the AAX instance and the VST3 build opened through Vst3Module.
 * processorStateIn cuts the processor's own block out of the larger VST3 state, so the two builds'
 * bytes can be compared directly.
 */
#include "HalvorekAudioProcessor.h"
#include "HostedInstance.h"
#include "Vst3Module.h"
#include "Vst3SessionHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
    constexpr AAX_CTypeID juceChunk = 0x6A756365; // 'juce'
    // The same index is used for the AAX instance, the reference processor and the VST3 host, so
    // the tests rely on the parameter order being the same in all three.
    constexpr int driveIndex = 2, msIndex = 14;

    // Reads four bytes from offset as a little-endian unsigned value; for example, bytes 05 01 00
    // 00 give 261. at() throws past the end instead of reading beyond it.
    std::uint32_t littleEndianAt (const std::vector<std::uint8_t>& bytes, size_t offset)
    {
        std::uint32_t value = 0;

        for (size_t i = 0; i < 4; ++i)
            value |= (std::uint32_t) bytes.at (offset + i) << (8 * i);

        return value;
    }

    // The processor's own state inside a state of the VST3 build: it starts
    // at its magic and says its length.
    std::vector<std::uint8_t> processorStateIn (const std::vector<std::uint8_t>& vst3State)
    {
        const std::uint8_t magic[] { 'V', 'C', '2', '!' };
        const auto start = std::search (vst3State.begin(), vst3State.end(), std::begin (magic), std::end (magic));

        // When the magic is absent, search returns end, the distance is 0 and nothing is returned;
        // fewer than 8 bytes after the magic also leave no length field to read.
        if (vst3State.end() - start < 8)
            return {};

        const auto offset = (size_t) (start - vst3State.begin());
        // Magic and length take 8 bytes, then come the text and one closing byte that the length
        // leaves out: a length of 100 gives a block of 109 bytes.
        const auto size = 8 + (size_t) littleEndianAt (vst3State, offset + 4) + 1;

        // A length that runs past the end of the VST3 state gives nothing rather than a partial
        // block.
        if (offset + size > vst3State.size())
            return {};

        return { start, start + (long) size };
    }

    std::vector<std::uint8_t> bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    class AaxChunk : public ::testing::Test
    {
    protected:
        HostedInstance instance { AAX_eStemFormat_Stereo };
    };
}

TEST_F (AaxChunk, JuceChunkIsTheProcessorStateByteForByte)
{
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);
    const auto ids = instance.chunkIDs();
    ASSERT_FALSE (ids.empty());
    EXPECT_EQ (ids.back(), juceChunk);

    // The reference processor below gets the same normalised value on the same parameter, so both
    // should save identical bytes.
    instance.setNormalisedValue (instance.parameterID (driveIndex), 0.625);
    const auto saved = instance.chunk (juceChunk);

    // The same values in a processor of this process.
    HalvorekAudioProcessor reference;
    reference.prepareToPlay (hostSampleRate, 1024);
    reference.getParameters()[driveIndex]->setValueNotifyingHost (0.625f);
    juce::MemoryBlock expected;
    reference.getStateInformation (expected);

    EXPECT_EQ (saved, bytesOf (expected));
    ASSERT_GT (saved.size(), 9u);
    EXPECT_EQ (std::memcmp (saved.data(), "VC2!", 4), 0);
    // The length field counts only the text, so it equals the size minus the 9 bytes of magic,
    // length and closing zero.
    EXPECT_EQ (littleEndianAt (saved, 4), saved.size() - 9);
    EXPECT_EQ (saved.back(), 0);
}

TEST_F (AaxChunk, FreshInstanceGivenTheChunkHoldsTheSameValuesAndSavesTheSameBytes)
{
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);
    instance.setNormalisedValue (instance.parameterID (driveIndex), 0.625);
    instance.setNormalisedValue (instance.parameterID (msIndex), 0.25);
    const auto saved = instance.chunk (juceChunk);

    HostedInstance fresh (AAX_eStemFormat_Stereo);
    ASSERT_EQ (fresh.initialised(), AAX_SUCCESS);
    // The fresh chunk must differ first; otherwise the equality after setChunk would prove
    // nothing.
    EXPECT_NE (fresh.chunk (juceChunk), saved);
    ASSERT_EQ (fresh.setChunk (juceChunk, saved), AAX_SUCCESS);

    EXPECT_EQ (fresh.chunk (juceChunk), saved);
    EXPECT_DOUBLE_EQ (fresh.normalisedValue (fresh.parameterID (driveIndex)), 0.625);

    for (int i = 0; i < instance.parameterCount(); ++i)
    {
        const auto id = instance.parameterID (i);
        EXPECT_DOUBLE_EQ (fresh.normalisedValue (id), instance.normalisedValue (id)) << i;
    }

    // Both now sound alike.
    const auto input = testSignal (2, 4);
    // Equal parameter values must also give equal output samples, not only equal stored values.
    EXPECT_EQ (fresh.run (input, false), instance.run (input, false));
}

TEST_F (AaxChunk, StatesMoveBetweenTheVst3AndTheAaxBuild)
{
    ASSERT_EQ (instance.initialised(), AAX_SUCCESS);
    Vst3Module module { HALVOREK_VST3_MODULE_FILE };
    ASSERT_TRUE (module.isOpen()) << module.getError();

    // VST3 to AAX.
    {
        Vst3SessionHost vst3 (*module.getFactory());
        ASSERT_TRUE (vst3.isReady()) << vst3.failure();
        ASSERT_TRUE (vst3.activate (hostSampleRate, hostBlockSize));
        vst3.process (2);
        vst3.setParameter (driveIndex, 0.375);
        vst3.setParameter (msIndex, 0.75);
        vst3.process (2);

        // The VST3 state wraps the processor's block in further data, so only the block from the
        // magic on is handed to the AAX instance.
        const auto state = processorStateIn (vst3.saveState());
        ASSERT_FALSE (state.empty());

        ASSERT_EQ (instance.setChunk (juceChunk, state), AAX_SUCCESS);
        EXPECT_EQ (instance.chunk (juceChunk), state);
        EXPECT_NEAR (instance.normalisedValue (instance.parameterID (driveIndex)), vst3.getParameter (driveIndex), 1e-7);
        EXPECT_NEAR (instance.normalisedValue (instance.parameterID (msIndex)), vst3.getParameter (msIndex), 1e-7);
        vst3.deactivate();
    }

    // AAX to VST3.
    {
        instance.setNormalisedValue (instance.parameterID (driveIndex), 0.125);
        const auto saved = instance.chunk (juceChunk);

        Vst3SessionHost vst3 (*module.getFactory());
        ASSERT_TRUE (vst3.isReady()) << vst3.failure();
        ASSERT_TRUE (vst3.restoreState (saved));

        EXPECT_NEAR (vst3.getParameter (driveIndex), 0.125, 1e-7);
        EXPECT_NEAR (vst3.getParameter (msIndex), instance.normalisedValue (instance.parameterID (msIndex)), 1e-7);
        // The VST3 instance, given the AAX chunk, saves the very same processor block back.
        EXPECT_EQ (processorStateIn (vst3.saveState()), saved);
    }
}
