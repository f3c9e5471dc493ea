#pragma once

// Driver for the "floor" benchmarks: the cost of only the library calls an effect cannot avoid
// per sample (those whose arguments follow the audio or a per-sample phase), measured exactly
// like DspBench.h measures the effect itself: 48 kHz, blocks of 128, the same noise input, the
// same counters. Each floor supplies a per-sample body; the driver supplies the minimal loop.

#include "support/NoiseSource.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace braidmix_test
{

constexpr double floorSampleRate = 48000.0;
constexpr int floorBlock = 128;

/** Runs `body (inL, inR, outL, outR)` for every stereo sample of every block. The body receives
    the noise samples by value and writes its results to the two outputs, which the driver keeps
    alive, so calls whose results reach the outputs cannot be optimised away. Any state the body
    needs (phases, feedback) lives in the callable itself. */
template <typename Body>
void runFloor (benchmark::State& bm, Body body)
{
    std::vector<double> l (floorBlock), r (floorBlock), outL (floorBlock), outR (floorBlock);
    fillStereoNoise (l, r, 12345);

    for (auto _ : bm)
    {
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
        for (int i = 0; i < floorBlock; ++i)
            body (l[(size_t) i], r[(size_t) i], outL[(size_t) i], outR[(size_t) i]);
        benchmark::DoNotOptimize (outL.data());
        benchmark::DoNotOptimize (outR.data());
        benchmark::ClobberMemory();
    }

    bm.SetItemsProcessed ((int64_t) bm.iterations() * floorBlock);
    bm.counters["ns_per_sample"] = benchmark::Counter ((double) bm.iterations() * floorBlock / 1.0e9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace braidmix_test

/** Registers "<displayName>_floor" running the given per-sample body (a lambda expression,
    possibly with mutable captured state) through runFloor. */
#define BRAIDMIX_BENCH_FLOOR(displayName, ...)                                                         \
    [[maybe_unused]] static auto* const braidmixFloor_##displayName = ::benchmark::RegisterBenchmark ( \
        #displayName "_floor", [] (::benchmark::State& st) { braidmix_test::runFloor (st, __VA_ARGS__); })
