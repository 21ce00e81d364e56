/*
 * Checks that processBlock runs each channel through its own TransformerModel by comparing the
 * processor's output, sample by sample, with copies of its models taken through the inspector. The
 * fixture sets matching input and output buses and prepares at 48 kHz with 256-sample blocks. It
 * then runs one empty block so that each test starts with the dirty flag clear and the model
 * records in step with the parameters. The tests then cover channel routing, the power switch,
 * when records are rebuilt, float against double entry, oversized and cleared blocks,
 * re-preparation, and the processor's fixed answers on buses, programs and MIDI.
 */
#include "ProcessorTestSupport.h"

using namespace halvorek::test;

namespace
{
    // Used both as the size announced to prepareToPlay and as the usual buffer length; one test
    // passes three times this to check that longer blocks are still handled whole.
    constexpr int blockSize = 256;

    class BlockProcessing : public ::testing::Test
    {
    protected:
        // A failed ASSERT here returns only from prepare, not from the calling test.
        void prepare (const juce::AudioChannelSet& layout)
        {
            juce::AudioProcessor::BusesLayout buses;
            buses.inputBuses.add (layout);
            buses.outputBuses.add (layout);
            ASSERT_TRUE (processor.setBusesLayout (buses));
            // Per the preset tests, this first prepare writes the first preset row through the
            // parameters, which leaves the dirty flag set.
            processor.prepareToPlay (48000.0, blockSize);
            // Take the flag the first preset left behind.
            juce::AudioBuffer<double> empty (2, 0);
            // A zero-sample block still takes the dirty flag and updates the records without
            // advancing any filter state, so the flag is consumed here at no cost to the models.
            processor.processBlock (empty, midi);
            // From here on, a set flag can only come from the test's own parameter changes.
            ASSERT_FALSE (inspector.parametersDirty().load());
        }

        // Template deduction picks the float or double overload of processBlock from the buffer
        // type.
        template <typename Sample>
        void process (juce::AudioBuffer<Sample>& buffer) { processor.processBlock (buffer, midi); }

        // Stores straight into the atomic raw value, past the parameter object, so no listener
        // runs and values like NaN or 0.5000001 reach the block exactly as written.
        void setRawPower (float value) { processor.parameters.getRawParameterValue ("power")->store (value); }

        HalvorekAudioProcessor processor;
        HalvorekAudioProcessorInspector inspector { processor };
        juce::MidiBuffer midi;
    };

    // Runs copies of the processor's models the way a stereo block does.
    struct ReferenceModels
    {
        // The copies are value members taken from the processor's models at this moment, state
        // included. Feeding them the same input must therefore give bit-identical output, and
        // later processing does not touch them.
        explicit ReferenceModels (HalvorekAudioProcessorInspector& i) : left (i.left()), right (i.right()) {}

        TransformerModel left, right;
    };

    // Requires exact equality. The first mismatch ends the check and reports its channel and
    // sample.
    template <typename Sample>
    void expectSameSamples (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int n = 0; n < a.getNumSamples(); ++n)
                ASSERT_EQ (a.getSample (c, n), b.getSample (c, n)) << "channel " << c << " sample " << n;
    }
}

TEST_F (BlockProcessing, StereoRunsEachChannelThroughItsOwnModel)
{
    prepare (juce::AudioChannelSet::stereo());
    ReferenceModels ref (inspector);

    // Left silent, right loud: the left output must not hear the right channel.
    auto buffer = makeSignalBuffer<double> (2, blockSize);
    // Clears only channel 0, from sample 0 for blockSize samples, so any non-zero left output
    // would have to come from the right channel.
    buffer.clear (0, 0, blockSize);
    // Kept before processing, because processBlock overwrites the buffer in place.
    const auto input = buffer;
    process (buffer);

    bool rightChanged = false;
    for (int n = 0; n < blockSize; ++n)
    {
        // Exact equality with per-sample calls means the processor runs each model one sample at a
        // time, in order, on its own channel only.
        ASSERT_EQ (buffer.getSample (0, n), ref.left.process (input.getSample (0, n))) << n;
        ASSERT_EQ (buffer.getSample (1, n), ref.right.process (input.getSample (1, n))) << n;
        // Guards against a block that passed the right channel through untouched, which would also
        // match an unmodified reference.
        rightChanged = rightChanged || buffer.getSample (1, n) != input.getSample (1, n);
    }
    EXPECT_TRUE (rightChanged);
}

TEST_F (BlockProcessing, MonoWritesOnlyChannelZeroAndStillRunsTheRightModel)
{
    prepare (juce::AudioChannelSet::mono());
    // The bus has one channel, while the buffer below has two.
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ReferenceModels ref (inspector);

    // A second channel beyond the bus stays as the host left it.
    auto buffer = makeSignalBuffer<double> (2, blockSize);
    const auto input = buffer;
    process (buffer);

    for (int n = 0; n < blockSize; ++n)
    {
        const double x = input.getSample (0, n);
        ASSERT_EQ (buffer.getSample (0, n), ref.left.process (x)) << n;
        // The right reference is fed the channel-0 sample and its output is dropped, matching a
        // processor that keeps the right model running on the mono input.
        ref.right.process (x);
        // Channel 1 lies outside the bus, so the processor must not write it.
        ASSERT_EQ (buffer.getSample (1, n), input.getSample (1, n)) << n;
    }

    // The right model glided and filtered exactly as if it had been heard.
    EXPECT_EQ (inspector.right().lowCutState, ref.right.lowCutState);
    EXPECT_EQ (inspector.right().highCutState, ref.right.highCutState);
    EXPECT_EQ (inspector.right().followerState, ref.right.followerState);
    EXPECT_EQ (inspector.right().emphasis.current, ref.right.emphasis.current);
    // A non-zero low-cut state proves the right model really processed the samples, rather than
    // both sides merely staying at zero.
    EXPECT_NE (inspector.right().lowCutState, 0.0);
}

TEST_F (BlockProcessing, PowerOffPassesInputUnchanged)
{
    prepare (juce::AudioChannelSet::stereo());
    const auto leftBefore = inspector.left().lowCutState;

    // Power counts as on only for a raw value above 0.5: 0.0 and 0.5 are off, NaN is off because
    // every comparison with it is false, and the next float above 0.5 is on.
    struct Case { float rawPower; bool on; };
    for (const auto c : { Case { 0.0f, false }, Case { 0.5f, false }, Case { std::nanf (""), false },
                          Case { std::nextafter (0.5f, 1.0f), true }, Case { 1.0f, true } })
    {
        // Shows the raw value in any failure message, so the failing case can be told apart.
        SCOPED_TRACE (c.rawPower);
        setRawPower (c.rawPower);

        auto doubles = makeSignalBuffer<double> (2, blockSize);
        const auto doublesIn = doubles;
        // The same power state is checked through both the double and the float entry.
        process (doubles);

        auto floats = makeSignalBuffer<float> (2, blockSize);
        const auto floatsIn = floats;
        process (floats);

        if (c.on)
        {
            // A spot check on one sample per precision is enough to show that processing took
            // place.
            EXPECT_NE (doubles.getSample (0, 10), doublesIn.getSample (0, 10));
            EXPECT_NE (floats.getSample (1, 10), floatsIn.getSample (1, 10));
        }
        else
        {
            expectSameSamples (doubles, doublesIn);
            expectSameSamples (floats, floatsIn);
            // An unchanged low-cut state shows that bypass does not advance the models at all; it
            // does more than route the dry signal to the output.
            EXPECT_EQ (inspector.left().lowCutState, leftBefore);
        }
    }
}

TEST_F (BlockProcessing, UnchangedParametersNeverReachTheModels)
{
    prepare (juce::AudioChannelSet::stereo());

    // A marker in the record would be overwritten by any model update.
    inspector.modelParams().trimDb = 99.0;
    auto buffer = makeSignalBuffer<double> (2, blockSize);
    process (buffer);
    auto floats = makeSignalBuffer<float> (2, blockSize);
    process (floats);
    // The flag was clear for both blocks, so neither the double path nor the float path rebuilt
    // the record.
    EXPECT_EQ (inspector.modelParams().trimDb, 99.0);

    // Going through the parameter object fires the listener that sets the flag, so the next block
    // rebuilds the record.
    setPlain (processor, "trim", -1.0f);
    process (buffer);
    // The stored value is float, so the record holds -1.0f widened to double.
    EXPECT_EQ (inspector.modelParams().trimDb, (double) -1.0f);
}

TEST_F (BlockProcessing, ChangeWhilePowerIsOffWaitsForTheFirstPoweredBlock)
{
    prepare (juce::AudioChannelSet::stereo());
    const auto recordBefore = inspector.left().params;

    // Power goes off first, so the drive and N2 changes arrive while blocks are bypassed.
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "drive", 9.0f);
    setPlain (processor, "N2", 1500.0f);

    auto buffer = makeSignalBuffer<double> (2, blockSize);
    process (buffer);
    expectSameRecord (inspector.left().params, recordBefore);
    // The bypassed block left the flag set instead of consuming it, so the change is still
    // pending.
    EXPECT_TRUE (inspector.parametersDirty().load());

    // The models get the new record before the first sample of the powered block.
    setPlain (processor, "power", 1.0f);
    // Taken after the bypassed block, which changed no state; the references get the new records
    // before any sample, as the processor must.
    ReferenceModels ref (inspector);
    const auto left = expectedLeftRecord (processor);
    ref.left.setParameters (left);
    ref.right.setParameters (expectedRightRecord (left));

    buffer = makeSignalBuffer<double> (2, blockSize);
    const auto input = buffer;
    process (buffer);
    // The powered block consumed the flag.
    EXPECT_FALSE (inspector.parametersDirty().load());
    expectSameRecord (inspector.left().params, left);
    for (int n = 0; n < blockSize; ++n)
    {
        ASSERT_EQ (buffer.getSample (0, n), ref.left.process (input.getSample (0, n))) << n;
        ASSERT_EQ (buffer.getSample (1, n), ref.right.process (input.getSample (1, n))) << n;
    }
}

TEST_F (BlockProcessing, EmptyBlockTakesTheFlagAndUpdates)
{
    prepare (juce::AudioChannelSet::stereo());
    // setPlain notifies listeners, so the flag is set without a block.
    setPlain (processor, "R1", 2.5f);
    ASSERT_TRUE (inspector.parametersDirty().load());

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);

    EXPECT_FALSE (inspector.parametersDirty().load());
    EXPECT_EQ (inspector.left().params.R1, 2.5);
    // The right record scales R1 by 1.03, giving 2.5 * 1.03 = 2.575 in double.
    EXPECT_EQ (inspector.right().params.R1, 2.5 * 1.03);
    // No sample ran since prepare cleared the state, so it is still zero.
    EXPECT_EQ (inspector.left().lowCutState, 0.0) << "no sample was processed";
}

TEST_F (BlockProcessing, FloatAndDoubleEntriesGiveTheSameOutput)
{
    prepare (juce::AudioChannelSet::stereo());

    // This processor has no empty block after prepare, so its first real block must take the flag
    // left by the first preset. Equal output from the first block on therefore means the update
    // lands before the first sample.
    HalvorekAudioProcessor other;
    HalvorekAudioProcessorInspector otherInspector (other);
    other.prepareToPlay (48000.0, blockSize);

    // Two blocks each, with a parameter change between them.
    for (int block = 0; block < 3; ++block)
    {
        // The third argument is block * blockSize, that is 0, 256 and 512, so each block gets
        // different input.
        auto floats = makeSignalBuffer<float> (2, blockSize, block * blockSize);
        auto doubles = makeSignalBuffer<double> (2, blockSize, block * blockSize);
        process (floats);
        other.processBlock (doubles, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (floats.getSample (c, n), (float) doubles.getSample (c, n)) << block << " " << c << " " << n;

        // Drive steps to 6, 12 and 18 dB on both processors. Only the first two changes are heard,
        // because the loop ends after the third.
        setPlain (processor, "drive", 6.0f * (float) (block + 1));
        setPlain (other, "drive", 6.0f * (float) (block + 1));
    }
}

TEST_F (BlockProcessing, FloatBlockLargerThanAnnouncedIsProcessedWhole)
{
    prepare (juce::AudioChannelSet::stereo());
    ReferenceModels ref (inspector);

    // This block is 768 samples, three times the size announced to prepareToPlay.
    auto floats = makeSignalBuffer<float> (2, blockSize * 3);
    const auto input = floats;
    process (floats);
    for (int n = 0; n < blockSize * 3; ++n)
    {
        // Each float input widens to double for the reference, and the result is rounded back to
        // float, so the whole block went through the models.
        ASSERT_EQ (floats.getSample (0, n), (float) ref.left.process (input.getSample (0, n))) << n;
        ASSERT_EQ (floats.getSample (1, n), (float) ref.right.process (input.getSample (1, n))) << n;
    }
}

TEST_F (BlockProcessing, ClearedFloatBlockIsTheResponseToSilence)
{
    prepare (juce::AudioChannelSet::stereo());

    auto floats = makeSignalBuffer<float> (2, blockSize);
    // This block excites the filters, so the references taken afterwards carry their ringing
    // state.
    process (floats);
    ReferenceModels ref (inspector);

    floats.clear();
    // clear() sets the buffer's hasBeenCleared flag. The processor must still run the models on
    // zeros instead of returning silence.
    ASSERT_TRUE (floats.hasBeenCleared());
    process (floats);

    bool anyNonZero = false;
    for (int n = 0; n < blockSize; ++n)
    {
        ASSERT_EQ (floats.getSample (0, n), (float) ref.left.process (0.0)) << n;
        ASSERT_EQ (floats.getSample (1, n), (float) ref.right.process (0.0)) << n;
        anyNonZero = anyNonZero || floats.getSample (0, n) != 0.0f;
    }
    EXPECT_TRUE (anyNonZero) << "the filters were still ringing";
}

TEST_F (BlockProcessing, PrepareAgainClearsStatesAndKeepsTargets)
{
    prepare (juce::AudioChannelSet::stereo());
    auto buffer = makeSignalBuffer<double> (2, blockSize);
    process (buffer);

    // Read before re-preparing, to show that targets and emphasis survive a second prepare.
    const auto targetBefore = inspector.left().outputGain.target;
    const auto emphasisCurrent = inspector.left().emphasis.current;
    processor.prepareToPlay (48000.0, blockSize);

    for (auto* model : { &inspector.left(), &inspector.right() })
    {
        EXPECT_EQ (model->lowCutState, 0.0);
        EXPECT_EQ (model->highCutState, 0.0);
        EXPECT_EQ (model->followerState, 0.0);
        // After prepare, the input gain has jumped to its target, with no ramp left to run.
        EXPECT_EQ (model->inputGain.current, model->inputGain.target);
    }
    EXPECT_EQ (inspector.left().outputGain.target, targetBefore);
    EXPECT_EQ (inspector.left().emphasis.current, emphasisCurrent);
}

TEST (ProcessorIdentity, BusesProgramsAndConstantAnswers)
{
    HalvorekAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    // Builds a layout from lists of input and output channel sets; an empty list gives no bus.
    const auto layout = [] (std::initializer_list<Set> ins, std::initializer_list<Set> outs)
    {
        juce::AudioProcessor::BusesLayout l;
        for (auto& s : ins) l.inputBuses.add (s);
        for (auto& s : outs) l.outputBuses.add (s);
        return l;
    };

    struct Case { juce::AudioProcessor::BusesLayout layout; bool accepted; const char* what; };
    // Only equal mono or stereo sets on both sides are accepted; mixed widths, disabled buses, 5.1
    // and a missing bus are all refused.
    const Case cases[] = {
        { layout ({ Set::mono() }, { Set::mono() }), true, "mono/mono" },
        { layout ({ Set::stereo() }, { Set::stereo() }), true, "stereo/stereo" },
        { layout ({ Set::mono() }, { Set::stereo() }), false, "mono/stereo" },
        { layout ({ Set::stereo() }, { Set::mono() }), false, "stereo/mono" },
        { layout ({ Set::disabled() }, { Set::stereo() }), false, "disabled/stereo" },
        { layout ({ Set::create5point1() }, { Set::create5point1() }), false, "5.1/5.1" },
        { layout ({ Set::stereo() }, {}), false, "no output bus" },
        { layout ({}, { Set::stereo() }), false, "no input bus" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.what;

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    // No layout was set, so the main bus keeps its two-channel default.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    // Neither call has an effect: the processor has a single nameless program.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());

    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getName(), "Halvorek");
    // Power is an ordinary parameter; it is not offered to the host as a bypass parameter.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}
