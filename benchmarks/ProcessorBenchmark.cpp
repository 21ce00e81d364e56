#include "HalvorekAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    // A 220 Hz sine at -6 dBFS with a little white noise, slightly different per channel.
    template <typename Sample>
    juce::AudioBuffer<Sample> makeInput()
    {
        constexpr double twoPi = 6.283185307179586;
        std::mt19937 rng (54321u);
        std::normal_distribution<double> noise (0.0, 0.02);

        juce::AudioBuffer<Sample> buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (c, n, (Sample) (0.5 * std::sin (twoPi * 220.0 * (n + 37 * c) / sampleRate) + noise (rng)));
        return buffer;
    }

    // One stereo block through processBlock, per sample frame (two model calls each).
    // The input is copied back into the block before every call.
    template <typename Sample>
    void processorBlock (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        HalvorekAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);

        const auto input = makeInput<Sample>();
        auto buffer = input;
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);   // the first preset's follow-up update

        for (auto _ : state)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, c, 0, blockSize);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * blockSize);
    }

    void BM_ProcessorBlockFloat32Stereo (benchmark::State& state) { processorBlock<float> (state); }
    void BM_ProcessorBlockFloat64Stereo (benchmark::State& state) { processorBlock<double> (state); }
}

BENCHMARK (BM_ProcessorBlockFloat32Stereo);
BENCHMARK (BM_ProcessorBlockFloat64Stereo);
