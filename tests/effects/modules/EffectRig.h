#pragma once

// The one way the effect tests drive a module: signals as functions of the sample index (or as
// whole vectors), run through perform() in host-sized blocks, and what the tests measure on the
// outputs.

#include "support/NoiseSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace braidmix_test
{

/** One input channel as a function of the sample index. */
using Signal = std::function<double (int)>;

inline Signal constant (double v)
{
    return [v] (int) { return v; };
}

/** `height` at sample `at`, 0 elsewhere. */
inline Signal impulse (double height, int at = 0)
{
    return [height, at] (int i) { return i == at ? height : 0.0; };
}

/** Deterministic white noise in [-amplitude, amplitude): the same sequence for the same seed,
    whichever sample a caller asks for first. */
inline Signal noise (double amplitude, std::uint32_t seed)
{
    struct Source
    {
        NoiseSource noise;
        std::vector<double> values;
    };
    // Shared so every copy of the function sees the same sequence.
    auto source = std::make_shared<Source> (Source { NoiseSource (seed), {} });
    return [source, amplitude] (int i) {
        while ((int) source->values.size() <= i)
            source->values.push_back (source->noise.next (amplitude));
        return source->values[(size_t) i];
    };
}

/** n samples of noise (amplitude, seed) as a vector. */
inline std::vector<double> noiseSamples (int n, double amplitude, std::uint32_t seed)
{
    const auto source = noise (amplitude, seed);
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = source (i);
    return v;
}

/** length samples: height first, then zeros. */
inline std::vector<double> impulseSamples (int length, double height)
{
    std::vector<double> v ((size_t) length, 0.0);
    v[0] = height;
    return v;
}

struct Stereo
{
    std::vector<double> l, r;
};

/** The four inputs of a run as functions; X and Y are 0 unless set. */
struct Input
{
    Signal l, r;
    Signal x = constant (0.0);
    Signal y = constant (0.0);
};

/** Runs n samples through the state in blocks of `block`, as the wrapper would, every block's
    status expected to be 0. Sample indices count from firstIndex, so a run can go on where an
    earlier one stopped. */
template <typename State>
Stereo render (State& state, int n, const Input& in, int block = 64, int firstIndex = 0)
{
    Stereo out { std::vector<double> ((size_t) n), std::vector<double> ((size_t) n) };
    std::vector<double> l ((size_t) block), r ((size_t) block), x ((size_t) block), y ((size_t) block);

    for (int start = 0; start < n; start += block)
    {
        const auto count = std::min (block, n - start);
        for (int i = 0; i < count; ++i)
        {
            const auto k = firstIndex + start + i;
            l[(size_t) i] = in.l (k);
            r[(size_t) i] = in.r (k);
            x[(size_t) i] = in.x (k);
            y[(size_t) i] = in.y (k);
        }
        double* const inputs[4] = { l.data(), r.data(), x.data(), y.data() };
        double* const outputs[2] = { out.l.data() + start, out.r.data() + start };
        EXPECT_EQ (state.perform (inputs, outputs, count), 0);
    }
    return out;
}

/** The same with the four inputs as separate functions. */
template <typename State>
Stereo render (State& state, int n, Signal l, Signal r, Signal x, Signal y, int block = 64, int firstIndex = 0)
{
    return render (state, n, Input { std::move (l), std::move (r), std::move (x), std::move (y) }, block, firstIndex);
}

/** The same with the four inputs given as vectors of one length. */
template <typename State>
Stereo render (State& state,
               const std::vector<double>& l,
               const std::vector<double>& r,
               const std::vector<double>& x,
               const std::vector<double>& y,
               int block = 64)
{
    const auto at = [] (const std::vector<double>& v) { return [&v] (int i) { return v[(size_t) i]; }; };
    return render (state, (int) l.size(), Input { at (l), at (r), at (x), at (y) }, block);
}

/** A state and the outputs of its last run, for tests that feed steady controls and look at
    the state between runs. */
template <typename State>
struct Rig
{
    std::unique_ptr<State> state = std::make_unique<State>();
    std::vector<double> outL, outR;

    /** The signals l and r with X and Y held, in blocks of 64. */
    void run (const std::vector<double>& l, const std::vector<double>& r, double x, double y)
    {
        const std::vector<double> xs (l.size(), x), ys (l.size(), y);
        auto out = render (*state, l, r, xs, ys);
        outL = std::move (out.l);
        outR = std::move (out.r);
    }

    void runSilence (int samples, double x, double y)
    {
        const std::vector<double> silence ((size_t) samples, 0.0);
        run (silence, silence, x, y);
    }

    /** One sample, so a test can look at the state between samples. */
    void step (double l, double r, double x, double y) { run ({ l }, { r }, x, y); }
};

/** The largest magnitude among samples [from, to) (clipped to the signal). */
inline double peak (const std::vector<double>& v, int from, int to)
{
    auto m = 0.0;
    for (int i = std::max (0, from); i < std::min ((int) v.size(), to); ++i)
        m = std::max (m, std::fabs (v[(size_t) i]));
    return m;
}

inline double peak (const std::vector<double>& v)
{
    return peak (v, 0, (int) v.size());
}

} // namespace braidmix_test
