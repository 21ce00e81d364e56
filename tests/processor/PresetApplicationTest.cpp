/*
 * Follows a chosen preset from the choice parameter to the models. Choosing only sets the choice
 * and the dirty flag; the next processBlock writes the row through the parameters, notifying the
 * host, and rebuilds the left record and the right record derived from it by 1.03 scaling. Those
 * writes set the flag again, and the block after that finds nothing to change. The fixture
 * prepares before adding its listener, so the first preset's writes are not counted. Further tests
 * cover choosing the same preset again, out-of-range indices, the suppression flag, and the
 * conversion of drive and substeps.
 */
#include "ProcessorTestSupport.h"

using namespace halvorek::test;

namespace
{
    // Counts the parameter changes that reach the host.
    struct HostNotificationCounter : juce::AudioProcessorListener
    {
        // Records the index of each change in arrival order; index 0 is the preset choice.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> changed;
    };

    class PresetApplication : public ::testing::Test
    {
    protected:
        // Prepare applies preset 0 before the counter is attached, so its writes are never
        // counted.
        void SetUp() override
        {
            processor.prepareToPlay (48000.0, 512);
            processor.addListener (&counter);
        }

        // The counter is declared after the processor and is destroyed before it, so it is removed
        // here first.
        void TearDown() override { processor.removeListener (&counter); }

        // A silent double block; its only purpose is to let the processor run its parameter step.
        void runBlock (int samples = 64)
        {
            juce::AudioBuffer<double> buffer (2, samples);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        void choosePreset (int index)
        {
            // Goes through the notifying setter, so listeners set the dirty flag.
            setPlain (processor, "preset", (float) index);
        }

        void expectRowInParameters (int row)
        {
            const auto values = presetRowValues (PresetTable[row]);
            for (size_t f = 0; f < values.size(); ++f)
            {
                // The value must equal exactly what storedValue gives for the row entry, and lie
                // within a relative 1e-6 of the row value itself.
                EXPECT_EQ (raw (processor, presetIds[f]), storedValue (processor, presetIds[f], values[f])) << PresetTable[row].name << " " << presetIds[f];
                EXPECT_NEAR (raw (processor, presetIds[f]), values[f], std::abs (values[f]) * 1e-6) << PresetTable[row].name << " " << presetIds[f];
            }
        }

        void expectModelsMatchParameters()
        {
            // The processor's record, the left model's record and the right model's derived record
            // must all agree with the current parameters.
            const auto left = expectedLeftRecord (processor);
            expectSameRecord (inspector.modelParams(), left);
            expectSameRecord (inspector.left().params, left);
            expectSameRecord (inspector.right().params, expectedRightRecord (left));
        }

        HalvorekAudioProcessor processor;
        HalvorekAudioProcessorInspector inspector { processor };
        HostNotificationCounter counter;
    };
}

TEST (PresetApplicationFresh, FirstPrepareAppliesTheFirstPreset)
{
    HalvorekAudioProcessor processor;
    HalvorekAudioProcessorInspector inspector (processor);

    // Before prepare, no preset has been applied (-1) and the parameters still hold the layout
    // defaults.
    EXPECT_EQ (inspector.lastPresetIndex(), -1);
    EXPECT_FALSE (inspector.parametersDirty().load());
    EXPECT_TRUE (processor.coverShown);
    EXPECT_FLOAT_EQ (raw (processor, "k_ja"), 100.0f);
    EXPECT_EQ (raw (processor, "trim"), 0.0f);

    // The choice is 0 and the last index is -1, so prepare applies row 0.
    processor.prepareToPlay (44100.0, 256);

    EXPECT_FLOAT_EQ (raw (processor, "k_ja"), 120.0f);
    EXPECT_FLOAT_EQ (raw (processor, "trim"), -3.9f);
    const auto values = presetRowValues (PresetTable[0]);
    for (size_t f = 0; f < values.size(); ++f)
        EXPECT_EQ (raw (processor, presetIds[f]), storedValue (processor, presetIds[f], values[f])) << presetIds[f];

    EXPECT_EQ (inspector.lastPresetIndex(), 0);
    EXPECT_FALSE (inspector.applyingPreset());
    EXPECT_FALSE (inspector.suppressPresetApply());

    const auto left = expectedLeftRecord (processor);
    EXPECT_FLOAT_EQ ((float) left.k, 120.0f);
    EXPECT_FLOAT_EQ ((float) left.trimDb, -3.9f);
    expectSameRecord (inspector.modelParams(), left);
    expectSameRecord (inspector.left().params, left);
    expectSameRecord (inspector.right().params, expectedRightRecord (left));
    // Prepare hands its sample rate to both models.
    EXPECT_EQ (inspector.left().sampleRate, 44100.0);
    EXPECT_EQ (inspector.right().sampleRate, 44100.0);

    // The preset writes went through the listeners, so one more update is due.
    EXPECT_TRUE (inspector.parametersDirty().load());
}

TEST_F (PresetApplication, ChosenPresetIsWrittenAtTheNextBlock)
{
    runBlock();
    counter.changed.clear();

    choosePreset (2);
    // N1 still holds row 0's value of 500; row 2 writes 600 only when a block runs.
    EXPECT_EQ (raw (processor, "N1"), 500.0f) << "written only when a block runs";
    EXPECT_TRUE (inspector.parametersDirty().load());

    runBlock();

    expectRowInParameters (2);
    EXPECT_EQ (inspector.lastPresetIndex(), 2);
    expectModelsMatchParameters();

    // The preset parameter itself, then one host notification per value that changed.
    ASSERT_FALSE (counter.changed.empty());
    EXPECT_EQ (counter.changed.front(), 0);
    EXPECT_EQ (counter.changed.size(), 1u + 17u);

    // The writes set the flag again; the next block reads the same values.
    EXPECT_TRUE (inspector.parametersDirty().load());
    counter.changed.clear();
    // This block consumes the flag set by the writes; the values are unchanged, so no notification
    // follows.
    runBlock();
    EXPECT_FALSE (inspector.parametersDirty().load());
    EXPECT_TRUE (counter.changed.empty());
    expectRowInParameters (2);
    expectModelsMatchParameters();
}

TEST_F (PresetApplication, EveryPresetSetsDriveToZeroAndItsSubsteps)
{
    runBlock();
    // Consecutive entries always differ, so every choice switches to a new row.
    for (int row : { 5, 1, 4, 3, 0, 2 })
    {
        // Drive is raised before each choice, so the row's drive of 0 must visibly overwrite it:
        // 10^(0/20) * 10 = 10.
        setPlain (processor, "drive", 12.0f);
        choosePreset (row);
        runBlock();
        expectRowInParameters (row);
        EXPECT_EQ (raw (processor, "drive"), 0.0f);
        EXPECT_EQ (inspector.modelParams().driveGain10, 10.0);
        EXPECT_EQ (inspector.modelParams().substeps, PresetTable[row].substeps);
        expectModelsMatchParameters();
    }
}

TEST_F (PresetApplication, SamePresetAgainWritesNothing)
{
    runBlock();
    runBlock();

    setPlain (processor, "N1", 1234.0f);
    setPlain (processor, "trim", 6.0f);

    // The choice is already 0: nothing changes and no preset row is written.
    choosePreset (0);
    // Forced on so that the block runs the update; the choice still equals the last applied index
    // 0, so the preset step writes nothing.
    inspector.parametersDirty() = true;
    counter.changed.clear();
    runBlock();
    EXPECT_TRUE (counter.changed.empty());
    EXPECT_EQ (raw (processor, "N1"), 1234.0f);
    EXPECT_EQ (raw (processor, "trim"), 6.0f);
    expectModelsMatchParameters();

    // The values come back only through another preset.
    choosePreset (1);
    // Switching to 1 moves the last index away from 0, so choosing 0 afterwards rewrites row 0.
    runBlock();
    choosePreset (0);
    runBlock();
    expectRowInParameters (0);
}

TEST_F (PresetApplication, OutOfRangeIndexWritesNothing)
{
    runBlock();
    runBlock();
    setPlain (processor, "N1", 777.0f);
    const auto before = allRawValues (processor);
    counter.changed.clear();

    for (int index : { 6, -1, 100 })
    {
        // Indices outside 0..5 must return without writing any parameter or notifying the host.
        inspector.applyPreset (index);
        EXPECT_EQ (allRawValues (processor), before) << index;
        EXPECT_TRUE (counter.changed.empty()) << index;
    }
}

TEST_F (PresetApplication, SuppressedPresetStepIgnoresAChangedChoice)
{
    runBlock();
    choosePreset (3);
    // With the flag on, the update skips the preset step: choice 3 is left pending and the last
    // index stays 0.
    inspector.suppressPresetApply() = true;
    inspector.updateModelParameters();
    // Cleared again, so later blocks are not affected.
    inspector.suppressPresetApply() = false;

    EXPECT_EQ (inspector.lastPresetIndex(), 0);
    expectRowInParameters (0);
    expectModelsMatchParameters();
}

TEST_F (PresetApplication, RightChannelRecordScalesElevenFields)
{
    // Back to the layout defaults without a preset step in between.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    // The loop set the choice back to 0, which equals the last index from prepare, so no row is
    // written and the layout defaults remain.
    inspector.updateModelParameters();
    EXPECT_EQ (inspector.lastPresetIndex(), 0);

    const auto& left = inspector.modelParams();
    const auto& right = inspector.right().params;

    // Defaults times 1.03: 0.5 gives 0.515, 600 gives 618, 800000 gives 824000, 150 gives 154.5
    // and 100 gives 103.
    EXPECT_DOUBLE_EQ (right.R1, 0.515);
    EXPECT_DOUBLE_EQ (right.R2, 0.515);
    EXPECT_DOUBLE_EQ (right.RL, 618.0);
    // Skewed ranges keep their defaults only to float32 precision.
    EXPECT_NEAR (right.Ms, 824000.0, 0.5);
    EXPECT_NEAR (right.a, 154.5, 1e-4);
    EXPECT_NEAR (right.k, 103.0, 1e-4);

    // Exactly the float64 product by 1.03 on these eleven, a plain copy elsewhere.
    EXPECT_EQ (right.R1, left.R1 * 1.03);
    EXPECT_EQ (right.R2, left.R2 * 1.03);
    EXPECT_EQ (right.Lsig1, left.Lsig1 * 1.03);
    EXPECT_EQ (right.Lsig2, left.Lsig2 * 1.03);
    EXPECT_EQ (right.RL, left.RL * 1.03);
    EXPECT_EQ (right.Ac, left.Ac * 1.03);
    EXPECT_EQ (right.lc, left.lc * 1.03);
    EXPECT_EQ (right.Ms, left.Ms * 1.03);
    EXPECT_EQ (right.a, left.a * 1.03);
    EXPECT_EQ (right.k, left.k * 1.03);
    EXPECT_EQ (right.c, left.c * 1.03);

    // Turns are not scaled, so N1 and N2 keep the 500 default.
    EXPECT_EQ (right.N1, 500.0);
    EXPECT_EQ (right.N2, 500.0);
    EXPECT_EQ (right.alpha, left.alpha);
    EXPECT_EQ (right.driveGain10, left.driveGain10);
    EXPECT_EQ (right.trimDb, left.trimDb);
    EXPECT_EQ (right.substeps, left.substeps);

    expectSameRecord (inspector.left().params, left);
}

TEST_F (PresetApplication, DriveGainAndSubstepConversion)
{
    struct Case { float driveDb; double gain10; double tolerance; };
    // gain10 = 10^(dB/20) * 10: 0 dB gives 10, -24 dB about 0.630957 and 24 dB about 158.489.
    const Case cases[] = { { 0.0f, 10.0, 0.0 }, { -24.0f, 0.630957, 1e-6 }, { 24.0f, 158.489, 1e-3 } };

    for (const auto& c : cases)
    {
        setPlain (processor, "drive", c.driveDb);
        // Called directly, so the rebuild does not depend on the dirty flag.
        inspector.updateModelParameters();
        if (c.tolerance == 0.0)
            EXPECT_EQ (inspector.modelParams().driveGain10, c.gain10);
        else
            EXPECT_NEAR (inspector.modelParams().driveGain10, c.gain10, c.tolerance);
        EXPECT_EQ (inspector.modelParams().driveGain10, std::pow (10.0, (double) c.driveDb / 20.0) * 10.0);
    }

    // A raw value between steps is truncated toward zero.
    processor.parameters.getRawParameterValue ("substeps")->store (3.9f);
    inspector.updateModelParameters();
    EXPECT_EQ (inspector.modelParams().substeps, 3);
}
