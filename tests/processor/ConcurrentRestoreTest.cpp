#include "ProcessorTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace halvorek::test;

namespace
{
    juce::MemoryBlock save (HalvorekAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Sees the host notifications of the preset writes on the audio thread.
    // When armed, it holds the first of them up for a moment, so that a
    // restore started then meets a preset application under way.
    struct PresetWriteCatcher : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (std::this_thread::get_id() != audioThread.load() || ! armed.exchange (false))
                return;

            underWay = true;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<std::thread::id> audioThread {};
        std::atomic<bool> armed { false };
        std::atomic<bool> underWay { false };
    };

    struct StateAndValues
    {
        juce::MemoryBlock state;
        std::vector<float> values;
    };

    // A state whose preset is not the one its values came from, and the
    // values an instance holds once it has restored it.
    StateAndValues makeState (int preset, float offset)
    {
        HalvorekAudioProcessor source;
        setPlain (source, "preset", (float) preset);
        setPlain (source, "power", 1.0f);
        setPlain (source, "drive", 3.0f + offset);
        setPlain (source, "trim", -1.0f - offset);
        setPlain (source, "substeps", 5.0f + offset);
        setPlain (source, "N1", 1000.0f + 100.0f * offset);
        setPlain (source, "N2", 1500.0f + 100.0f * offset);
        setPlain (source, "R1", 2.0f + offset);
        setPlain (source, "R2", 3.0f + offset);
        setPlain (source, "Lsig1", 0.0031f + 0.0001f * offset);
        setPlain (source, "Lsig2", 0.0037f + 0.0001f * offset);
        setPlain (source, "RL", 4700.0f + 100.0f * offset);
        setPlain (source, "Ac", 0.00071f + 0.00001f * offset);
        setPlain (source, "lc", 0.33f + 0.01f * offset);
        setPlain (source, "Ms", 1234567.0f + 1000.0f * offset);
        setPlain (source, "a_ja", 333.0f + offset);
        setPlain (source, "k_ja", 1777.0f + offset);
        setPlain (source, "c_rev", 0.6f + 0.1f * offset);
        setPlain (source, "alpha", 0.0042f + 0.0001f * offset);

        StateAndValues result { save (source), {} };
        HalvorekAudioProcessor restored;
        restored.setStateInformation (result.state.getData(), (int) result.state.getSize());
        result.values = allRawValues (restored);
        return result;
    }
}

// The host restores states on its own thread while its audio thread keeps
// calling processBlock, the way the framework's clients do it: under the
// callback lock, and not while processing is suspended. After each restore
// the parameters hold that state's values, never a preset's, also when the
// restore starts while a preset is being applied on the audio thread.
TEST (ConcurrentRestore, RestoresWhileBlocksRun)
{
    const auto stateA = makeState (1, 0.0f);
    const auto stateB = makeState (4, 1.0f);
    ASSERT_NE (stateA.values, stateB.values);

    HalvorekAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    PresetWriteCatcher catcher;
    processor.addListener (&catcher);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<long> silentBlocks { 0 };
    std::atomic<bool> badOutput { false };
    std::atomic<double> longestSilence { 0.0 };

    std::thread audio ([&]
    {
        catcher.audioThread = std::this_thread::get_id();
        auto buffer = makeSignalBuffer<float> (2, 64);
        juce::MidiBuffer midi;
        double silenceStarted = -1.0;

        while (! stop.load())
        {
            {
                const juce::ScopedLock lock (processor.getCallbackLock());

                const auto now = juce::Time::getMillisecondCounterHiRes();

                if (processor.isSuspended())
                {
                    buffer.clear();
                    ++silentBlocks;
                    if (silenceStarted < 0.0)
                        silenceStarted = now;
                }
                else
                {
                    if (silenceStarted >= 0.0)
                        longestSilence = juce::jmax (longestSilence.load(), now - silenceStarted);
                    silenceStarted = -1.0;
                    processor.processBlock (buffer, midi);
                }
            }

            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < buffer.getNumSamples(); ++n)
                    if (! std::isfinite (buffer.getSample (c, n)) || std::abs (buffer.getSample (c, n)) > 2.0f)
                        badOutput = true;

            buffer = makeSignalBuffer<float> (2, 64, (int) (blocks++ % 1000) * 64);
        }
    });

    constexpr int restores = 2000;
    int mismatches = 0;

    for (int i = 0; i < restores && mismatches < 5; ++i)
    {
        const auto& state = i % 2 == 0 ? stateA : stateB;

        // Every fourth restore comes while the audio thread is applying a
        // preset that was chosen just before, as a user would.
        if (i % 4 == 0)
        {
            const int previous = i % 2 == 0 ? 4 : 1; // the preset of the last state restored
            catcher.underWay = false;
            catcher.armed = true;
            setPlain (processor, "preset", (float) ((previous + 1 + (i / 4) % 5) % 6));

            while (! catcher.underWay.load())
                std::this_thread::yield();
        }

        processor.setStateInformation (state.state.getData(), (int) state.state.getSize());

        if (allRawValues (processor) != state.values)
        {
            ++mismatches;
            ADD_FAILURE() << "restore " << i << " did not set the state's values";
        }

        // Let a few blocks run: the state's values stay.
        const auto seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();

        if (allRawValues (processor) != state.values)
        {
            ++mismatches;
            ADD_FAILURE() << "restore " << i << " did not keep the state's values";
        }
    }

    stop = true;
    audio.join();
    processor.removeListener (&catcher);

    EXPECT_EQ (mismatches, 0);
    EXPECT_FALSE (badOutput.load());
    // The blocks here follow each other without waiting for a sound card,
    // so several fall into one restore; the time is what counts.
    std::cout << "[ blocks   ] " << blocks.load() << " blocks, " << silentBlocks.load() << " silent, "
              << restores << " restores, longest suspension about " << longestSilence.load() << " ms" << std::endl;
}
