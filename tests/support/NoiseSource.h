#pragma once

// The one noise of the tests and the benchmarks, and the one source of their random choices. Plain C++: the DSP tests and benchmarks build
// without JUCE.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace braidmix_test
{

/** Deterministic white noise from a 32-bit linear congruential generator: the same sequence for
    the same seed with every compiler and standard library, which the standard distributions do
    not promise. */
class NoiseSource
{
public:
    explicit NoiseSource (std::uint32_t seed) noexcept : state (seed) {}

    /** The next value, uniform in [0, 1) on a grid of 2^-24. */
    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (double) (state >> 8) / 16777216.0;
    }

    /** The next value, uniform in [-amplitude, amplitude). */
    double next (double amplitude) noexcept { return (next() * 2.0 - 1.0) * amplitude; }

    /** The same in single precision, for audio buffers. */
    float nextFloat (float amplitude) noexcept { return (float) next ((double) amplitude); }

    /** The next value as a whole number below 2^24, for choices (lengths, positions, branches)
        drawn from the same sequence. The generator's low bits repeat with short periods, so only
        the high ones are given out. */
    std::uint32_t nextInteger() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }

private:
    std::uint32_t state;
};

/** Both channels from one source, a left and a right sample in turn, in [-0.5, 0.5). */
inline void fillStereoNoise (std::vector<double>& l, std::vector<double>& r, std::uint32_t seed)
{
    NoiseSource source (seed);
    for (std::size_t i = 0; i < l.size() && i < r.size(); ++i)
    {
        l[i] = source.next() - 0.5;
        r[i] = source.next() - 0.5;
    }
}

/** Noise to read at any sample of any channel, for signals written as a function of the sample
    number (a block may start anywhere): a stretch of this source that repeats every 65536 samples,
    in [-1, 1), each channel its own. */
inline float noiseAt (int channel, long long sample)
{
    static const auto stretches = [] {
        std::array<std::vector<float>, 2> s;
        for (std::size_t c = 0; c < s.size(); ++c)
        {
            NoiseSource source (static_cast<std::uint32_t> (c + 1));
            s[c].resize (65536);
            for (auto& v : s[c])
                v = source.nextFloat (1.0f);
        }
        return s;
    }();
    return stretches[static_cast<std::size_t> (channel & 1)][static_cast<std::size_t> (sample & 0xffff)];
}

} // namespace braidmix_test
