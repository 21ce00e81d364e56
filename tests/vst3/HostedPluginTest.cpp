// Loads the built VST3 bundle through the framework's own VST3 hosting and
// checks what a host sees and hears.
#include "HalvorekAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The module file sits three directory levels below the bundle directory, which is what the
    // VST3 format is given.
    juce::File bundle()
    {
        // <bundle>/Contents/<architecture>/<module>
        return juce::File (HALVOREK_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    float testSignal (int channel, int n)
    {
        // Two sines with a per-channel phase and frequency, so the channels differ; the peak stays
        // at or below 0.7 + 0.25 = 0.95.
        return (float) (0.7 * std::sin (0.013 * n + 0.5 * channel) + 0.25 * std::sin (0.21 * n * (channel + 1)));
    }

    template <typename Sample>
    juce::AudioBuffer<Sample> signalBlock (int channels, int block)
    {
        // Sample indices continue across blocks: block 2 starts at sample 1024, so consecutive
        // blocks form one continuous signal.
        juce::AudioBuffer<Sample> buffer (channels, blockSize);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, (Sample) testSignal (c, block * blockSize + n));
        return buffer;
    }

    class HostedPlugin : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A failed ASSERT in SetUp ends the test before its body runs.
            ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
            format.findAllTypesForFile (types, bundle().getFullPathName());
            // The bundle must describe exactly one plug-in type; the tests use types[0].
            ASSERT_EQ (types.size(), 1);
        }

        std::unique_ptr<juce::AudioPluginInstance> createHosted()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
            // EXPECT rather than ASSERT because the function returns a value, so each caller
            // asserts on the result itself.
            EXPECT_NE (instance, nullptr) << error;
            return instance;
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
    };

    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        // One input bus and one output bus, matching the layouts the plug-in is asked about.
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }
}

TEST_F (HostedPlugin, DescriptionAsAHostSeesIt)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Halvorek");
    EXPECT_EQ (d.manufacturerName, "QUELT-AUDIO");
    EXPECT_EQ (d.version, "1.0.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Fx|Mastering");
    EXPECT_FALSE (d.isInstrument);

    // The description comes from the bundle's module information, which
    // names no channels; an instance reports its stereo buses.
    auto instance = createHosted();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (HostedPlugin, NineteenParametersAndTheFrameworksBypass)
{
    auto hosted = createHosted();
    ASSERT_NE (hosted, nullptr);
    HalvorekAudioProcessor local;

    EXPECT_EQ (hosted->getName(), "Halvorek");
    EXPECT_FALSE (hosted->acceptsMidi());
    EXPECT_FALSE (hosted->producesMidi());
    EXPECT_TRUE (hosted->supportsDoublePrecisionProcessing());
    EXPECT_EQ (hosted->getLatencySamples(), 0);

    const auto& params = hosted->getParameters();
    // Nineteen parameters of the plug-in, plus the bypass the framework's hosting appends as the
    // last one.
    ASSERT_EQ (params.size(), 20);
    for (int i = 0; i < 19; ++i)
    {
        // Names and step counts are compared index by index with an in-process processor, so the
        // hosted order must match the local order.
        EXPECT_EQ (params[i]->getName (100), local.getParameters()[i]->getName (100)) << i;
        EXPECT_EQ (params[i]->getNumSteps(), local.getParameters()[i]->getNumSteps()) << i;
    }
    EXPECT_EQ (params[19]->getName (100), "Bypass");
    EXPECT_EQ (hosted->getBypassParameter(), params[19]);
    // The name contains U+03C3, which checks that non-ASCII text survives the VST3 round trip.
    EXPECT_EQ (params[9]->getName (100), juce::String ("L") + juce::String::charToString (0x03C3) + "1 (H)");
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoOnly)
{
    auto hosted = createHosted();
    ASSERT_NE (hosted, nullptr);
    using Set = juce::AudioChannelSet;

    struct Case { Set in, out; bool accepted; const char* what; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true, "mono/mono" },
        { Set::stereo(), Set::stereo(), true, "stereo/stereo" },
        { Set::mono(), Set::stereo(), false, "mono/stereo" },
        { Set::stereo(), Set::mono(), false, "stereo/mono" },
        { Set::create5point1(), Set::create5point1(), false, "5.1/5.1" },
        { Set::quadraphonic(), Set::quadraphonic(), false, "quad/quad" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hosted->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted) << c.what;

    // After the mono layout is accepted, the channel totals must follow it.
    EXPECT_TRUE (hosted->setBusesLayout (layoutOf (Set::mono(), Set::mono())));
    EXPECT_EQ (hosted->getTotalNumInputChannels(), 1);
    EXPECT_EQ (hosted->getTotalNumOutputChannels(), 1);
}

namespace
{
    struct PrecisionCase
    {
        bool doublePrecision;
        int channels;
    };

    class HostedProcessing : public HostedPlugin,
                             public ::testing::WithParamInterface<PrecisionCase>
    {
    protected:
        template <typename Sample>
        void compareWithLocal()
        {
            const auto [doublePrecision, channels] = GetParam();
            auto hosted = createHosted();
            ASSERT_NE (hosted, nullptr);
            HalvorekAudioProcessor local;

            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            ASSERT_TRUE (hosted->setBusesLayout (layoutOf (set, set)));
            ASSERT_TRUE (local.setBusesLayout (layoutOf (set, set)));

            const auto precision = doublePrecision ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision;
            // Precision is set before prepareToPlay, and the read-back confirms that the hosted
            // plug-in accepted it.
            hosted->setProcessingPrecision (precision);
            ASSERT_EQ (hosted->getProcessingPrecision(), precision);

            hosted->prepareToPlay (sampleRate, blockSize);
            local.prepareToPlay (sampleRate, blockSize);

            juce::MidiBuffer midi;
            double largestDifference = 0.0, largestOutput = 0.0;
            bool anyChange = false;

            for (int block = 0; block < 200; ++block)
            {
                // A drive change half-way, through each side's own parameter road.
                if (block == 100)
                {
                    auto* localDrive = local.parameters.getParameter ("drive");
                    // One normalised value is computed from the local parameter and given to both
                    // sides, so both see the same drive; hosted index 2 is taken to be drive.
                    const float normalised = localDrive->convertTo0to1 (9.0f);
                    localDrive->setValueNotifyingHost (normalised);
                    hosted->getParameters()[2]->setValueNotifyingHost (normalised);
                }

                auto hostedBuffer = signalBlock<Sample> (channels, block);
                auto localBuffer = hostedBuffer;
                // input keeps the unprocessed samples, while the two processed buffers start as
                // identical copies.
                const auto input = hostedBuffer;
                hosted->processBlock (hostedBuffer, midi);
                local.processBlock (localBuffer, midi);

                // The same code behind both: the same samples, from the first block on.
                for (int c = 0; c < channels; ++c)
                    for (int n = 0; n < blockSize; ++n)
                    {
                        const double h = hostedBuffer.getSample (c, n);
                        const double l = localBuffer.getSample (c, n);
                        // Without proof that the plug-in changed the signal, a zero difference
                        // would also pass for a pass-through.
                        anyChange = anyChange || h != (double) input.getSample (c, n);
                        largestDifference = std::max (largestDifference, std::abs (h - l));
                        // The 0.05 bound on the local output rules out two silent outputs matching
                        // trivially.
                        largestOutput = std::max (largestOutput, std::abs (l));
                    }
            }

            EXPECT_TRUE (anyChange);
            EXPECT_GT (largestOutput, 0.05);
            // Exact equality, not a tolerance: both sides run the same code on the same samples
            // from the first block on.
            EXPECT_EQ (largestDifference, 0.0);
            // The value is written into the test report, which shows how far apart the outputs
            // were even when the check fails.
            RecordProperty ("largestDifference", juce::String (largestDifference).toStdString());

            hosted->releaseResources();
        }
    };
}

TEST_P (HostedProcessing, SameOutputAsTheProcessorInProcess)
{
    if (GetParam().doublePrecision)
        compareWithLocal<double>();
    else
        compareWithLocal<float>();
}

// The generator names each case from its fields, for example FloatMono or DoubleStereo.
INSTANTIATE_TEST_SUITE_P (Precisions, HostedProcessing,
                          ::testing::Values (PrecisionCase { false, 2 }, PrecisionCase { true, 2 },
                                             PrecisionCase { false, 1 }, PrecisionCase { true, 1 }),
                          [] (const auto& testInfo)
                          {
                              return std::string (testInfo.param.doublePrecision ? "Double" : "Float")
                                     + (testInfo.param.channels == 1 ? "Mono" : "Stereo");
                          });

TEST_F (HostedPlugin, StateTravelsToASecondInstance)
{
    auto first = createHosted();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    auto buffer = signalBlock<float> (2, 0);
    // One block is processed before the values change, so the first prepareToPlay and processing
    // have already run.
    first->processBlock (buffer, midi);

    // Move a few values away from where a fresh instance starts.
    const auto& params = first->getParameters();
    params[2]->setValueNotifyingHost (0.75f);   // drive
    params[5]->setValueNotifyingHost (0.4f);    // N1
    params[16]->setValueNotifyingHost (0.2f);   // k_ja
    params[1]->setValueNotifyingHost (0.0f);    // power
    // A few more blocks let the changed values pass through processing before the state is saved.
    for (int i = 0; i < 3; ++i)
        first->processBlock (buffer, midi);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = createHosted();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& restored = second->getParameters();
    EXPECT_EQ (restored[1]->getValue(), 0.0f);
    // Drive and k_ja are compared within a tolerance, while power and N1 must match exactly.
    EXPECT_NEAR (restored[2]->getValue(), 0.75f, 0.002f);
    EXPECT_FLOAT_EQ (restored[5]->getValue(), 0.4f);
    EXPECT_NEAR (restored[16]->getValue(), 0.2f, 1e-5f);

    // The first preset's trim, which the plug-in wrote itself in its first
    // prepareToPlay: the state carries it, although this framework's host view
    // of the first instance never learns of it (it still shows 0 dB there).
    EXPECT_FLOAT_EQ (restored[3]->getValue(), (24.0f - 3.9f) / 48.0f);

    for (int i = 0; i < 19; ++i)
    {
        // Index 3 is skipped because the first instance's view of trim differs from what its state
        // carries.
        if (i != 3)
        {
            EXPECT_FLOAT_EQ (restored[i]->getValue(), params[i]->getValue()) << params[i]->getName (100);
        }
    }

    // And on: the second instance's state gives a third the same values.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    auto third = createHosted();
    ASSERT_NE (third, nullptr);
    third->setStateInformation (again.getData(), (int) again.getSize());
    // Exact equality here: the values are restored from a state saved by an instance that was
    // itself restored.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (third->getParameters()[i]->getValue(), restored[i]->getValue()) << i;

    first->releaseResources();
}
