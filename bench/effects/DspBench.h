#pragma once

// Shared driver for the effect benchmarks: runs one DSP state at 48 kHz in blocks of 128 on
// noise, with X/Y either steady or moving every block, and reports ns per stereo sample.

#include "support/NoiseSource.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace braidmix_test
{

constexpr double benchSampleRate = 48000.0;
constexpr int benchBlock = 128;

template <typename State>
void runDspState (benchmark::State& bm, bool movingControls)
{
    auto dsp = std::make_unique<State>();
    dsp->reset (benchSampleRate, benchBlock);

    std::vector<double> l (benchBlock), r (benchBlock), x (benchBlock, 0.6), y (benchBlock, 0.4);
    std::vector<double> outL (benchBlock), outR (benchBlock);
    fillStereoNoise (l, r, 12345);

    double* const inputs[4] = { l.data(), r.data(), x.data(), y.data() };
    double* const outputs[2] = { outL.data(), outR.data() };

    // Twelve seconds first, so "steady" measures the steady state: the glides settle and every
    // delay line has gone round once (its memory is committed as it is first written, and the
    // first pass through a long line pays a page fault per 4 KB).
    for (int b = 0; b < (int) (12.0 * benchSampleRate) / benchBlock; ++b)
        dsp->perform (inputs, outputs, benchBlock);

    int block = 0;
    for (auto _ : bm)
    {
        if (movingControls)
        {
            const auto v = 0.5 + 0.45 * (double) ((block++ % 64) - 32) / 32.0;
            std::fill (x.begin(), x.end(), v);
            std::fill (y.begin(), y.end(), 1.0 - v);
        }
        benchmark::DoNotOptimize (dsp->perform (inputs, outputs, benchBlock));
        benchmark::ClobberMemory();
    }

    bm.SetItemsProcessed ((int64_t) bm.iterations() * benchBlock);
    // Rate of (samples / 1e9) per second, inverted: nanoseconds per stereo sample.
    bm.counters["ns_per_sample"] = benchmark::Counter ((double) bm.iterations() * benchBlock / 1.0e9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace braidmix_test

/** Registers steady and moving-control benchmarks for one DSP state type under a display name.
    BENCHMARK_CAPTURE cannot take a qualified template name (it pastes the function into an
    identifier), so the two runs are registered directly: "<displayName>_steady" and "_moving". */
#define BRAIDMIX_BENCH_DSP(StateType, displayName)                                                                            \
    [[maybe_unused]] static auto* const braidmixBench_##displayName =                                                         \
        (::benchmark::RegisterBenchmark (#displayName "_steady",                                                              \
                                         [] (::benchmark::State& st) { braidmix_test::runDspState<StateType> (st, false); }), \
         ::benchmark::RegisterBenchmark (#displayName "_moving",                                                              \
                                         [] (::benchmark::State& st) { braidmix_test::runDspState<StateType> (st, true); }))
