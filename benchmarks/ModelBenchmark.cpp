/*
 * Times TransformerModel against plain tanh loops with Google Benchmark. Every benchmark builds
 * the same seeded 4096-sample block and any model once, outside the timed loop. Only the
 * per-sample loop, or one computeTargets call, runs per iteration. The sample benchmarks report
 * samples per second, so the model's cost can be read against the one-tanh-per-sample floor and
 * the chained tanh latency.
 */
#include "TransformerModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace
{
    constexpr std::size_t blockSize = 4096;
    constexpr double sampleRate = 48000.0;

    // A 220 Hz sine at -6 dBFS with a little white noise.
    std::vector<double> makeTestBlock()
    {
        constexpr double twoPi = 6.283185307179586;
        // The fixed seed gives every benchmark and every run the same block, so their timings
        // compare the same input.
        std::mt19937 rng (12345u);
        std::normal_distribution<double> noise (0.0, 0.02);

        std::vector<double> block (blockSize);
        // At 48 kHz a 220 Hz sine repeats about every 218.2 samples, so the 4096-sample block
        // holds about 18.8 periods.
        for (std::size_t n = 0; n < blockSize; ++n)
            block[n] = 0.5 * std::sin (twoPi * 220.0 * static_cast<double> (n) / sampleRate) + noise (rng);
        return block;
    }

    // The first factory preset's left-channel record, with some drive.
    TransformerParameters benchmarkRecord()
    {
        TransformerParameters p;
        p.k = 120.0;
        p.trimDb = -3.9;
        p.driveGain10 = 20.0;
        return p;
    }

    void BM_ModelProcess (benchmark::State& state)
    {
        const auto input = makeTestBlock();
        std::vector<double> output (blockSize);

        // The model is prepared and given its parameter record before the timed loop, so that
        // setup stays out of the measurement.
        TransformerModel model;
        model.prepare (sampleRate);
        model.setParameters (benchmarkRecord());

        for (auto _ : state)
        {
            for (std::size_t n = 0; n < blockSize; ++n)
                output[n] = model.process (input[n]);
            // Marking the output as used and clobbering memory stops the compiler from dropping
            // the loop's stores as dead code.
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
        }

        // One item is one sample, iterations times 4096, so the reported rate is samples per
        // second.
        state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (blockSize));
    }

    // The floor: one tanh per sample over the same block.
    void BM_TanhLoop (benchmark::State& state)
    {
        const auto input = makeTestBlock();
        std::vector<double> output (blockSize);

        for (auto _ : state)
        {
            for (std::size_t n = 0; n < blockSize; ++n)
                output[n] = std::tanh (input[n]);
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (blockSize));
    }

    // For reference: the latency of one tanh, each call waiting for the
    // previous result (the factor keeps the argument equal to the input).
    void BM_TanhChain (benchmark::State& state)
    {
        const auto input = makeTestBlock();
        std::vector<double> output (blockSize);
        // previous is not reset between iterations, so the dependency chain also runs across
        // blocks.
        double previous = 0.0;

        for (auto _ : state)
        {
            for (std::size_t n = 0; n < blockSize; ++n)
            {
                // Since |previous| < 1, the product is below 1e-300 and vanishes beside inputs of
                // ordinary size, yet each call must still wait for the previous result.
                previous = std::tanh (input[n] + previous * 1e-300);
                output[n] = previous;
            }
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (blockSize));
    }

    void BM_ComputeTargets (benchmark::State& state)
    {
        TransformerModel model;
        model.prepare (sampleRate);
        model.setParameters (benchmarkRecord());

        for (auto _ : state)
        {
            // Each iteration recomputes from the same parameter record, and DoNotOptimize on the
            // whole model keeps the results from being dropped.
            model.computeTargets();
            benchmark::DoNotOptimize (model);
            benchmark::ClobberMemory();
        }

        // One item per computeTargets call, so the rate is calls per second.
        state.SetItemsProcessed (static_cast<int64_t> (state.iterations()));
    }
}

BENCHMARK (BM_ModelProcess);
BENCHMARK (BM_TanhLoop);
BENCHMARK (BM_TanhChain);
BENCHMARK (BM_ComputeTargets);
