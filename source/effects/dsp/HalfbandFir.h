#pragma once

// Sample-rate doubling and halving for the oversampled shapers, one channel at a time.
//
// Filter choice. A half-band lowpass (cutoff at a quarter of the doubled rate) has every other
// tap zero and its centre tap 1/2, so a 2x stage costs half a general filter: the upsampler's odd
// outputs are plain copies of the input and its even outputs a K-term symmetric sum; the
// downsampler needs one such sum per output. The taps are a windowed sinc (Kaiser window), worked
// out once when a stage is built.
//
// Phase. The filters are linear phase (symmetric taps), so every frequency is delayed alike: a
// shaper's own dry/wet mix and the processor's dry path stay aligned with a plain integer delay,
// and a click comes out as a click. An up stage followed by a down stage delays by exactly 2K - 1
// samples of the lower rate. Minimum-phase (allpass) half-bands would be cheaper and shorter, but
// their phase bends near the band edge, so the dry signal could only be aligned by running it
// through the same filters.
//
// Cost. Per lower-rate sample and channel, K multiplications (symmetric pairs are added first) for
// the up stage and K + 1 for the down stage. The loops run over the samples of a block for each tap,
// which the compiler vectorises without reordering any sum: every output adds its terms in tap order.

#include <array>
#include <cstddef>

namespace Braidmix::dsp
{

/** The K distinct non-zero side taps of a half-band lowpass of 4K - 1 taps; the centre tap is 1/2.
    side[i] multiplies the two samples 2i + 1 away from the centre. Windowed by a Kaiser window of
    parameter beta, and scaled so the gain at 0 Hz is exactly 1. */
void designHalfband (double* side, int K, double beta) noexcept;

template <int K>
struct HalfbandTaps
{
    std::array<double, (size_t) K> side {};

    explicit HalfbandTaps (double beta) noexcept { designHalfband (side.data(), K, beta); }
};

/**
    Doubles the rate of a block of up to MaxIn samples: each input gives two outputs, the first
    interpolated halfway to it, the second the input itself, both delayed by K - 1/2 input samples.
    The gain of 2 that zero stuffing needs is in the taps.
*/
template <int K, int MaxIn>
class HalfbandUpsampler
{
public:
    explicit HalfbandUpsampler (const HalfbandTaps<K>& taps) noexcept
    {
        for (size_t i = 0; i < (size_t) K; ++i)
            gains[i] = 2.0 * taps.side[i];
    }

    void reset() noexcept { history.fill (0.0); }

    /** in: n ≤ MaxIn samples; out: 2n samples. */
    void process (const double* in, double* out, int n) noexcept
    {
        // work = the last 2K - 1 inputs, then this block.
        for (int j = 0; j < n; ++j)
            history[(size_t) (historyLength + j)] = in[j];

        // Even outputs: the symmetric sum around the point halfway between work[j + K - 1] and
        // work[j + K] (the sample K - 1/2 behind input j).
        std::array<double, (size_t) MaxIn> sum {};
        for (int i = 0; i < K; ++i)
        {
            const auto g = gains[(size_t) i];
            const double* older = history.data() + (K - 1 - i);
            const double* newer = history.data() + (K + i);
            for (int j = 0; j < n; ++j)
                sum[(size_t) j] += g * (older[j] + newer[j]);
        }

        for (int j = 0; j < n; ++j)
        {
            out[2 * j] = sum[(size_t) j];
            out[2 * j + 1] = history[(size_t) (j + K)]; // the centre tap: the input K - 1 behind
        }

        for (int j = 0; j < historyLength; ++j)
            history[(size_t) j] = history[(size_t) (n + j)];
    }

private:
    static constexpr int historyLength = 2 * K - 1;
    std::array<double, (size_t) K> gains {};
    std::array<double, (size_t) (historyLength + MaxIn)> history {};
};

/**
    Halves the rate of a block of up to 2 MaxOut samples: lowpass, then every other sample. Output
    m stands for the input at 2m - (2K - 1), K - 1/2 output samples behind.
*/
template <int K, int MaxOut>
class HalfbandDownsampler
{
public:
    explicit HalfbandDownsampler (const HalfbandTaps<K>& taps) noexcept : side (taps.side) {}

    void reset() noexcept
    {
        evens.fill (0.0);
        odds.fill (0.0);
    }

    /** in: 2n samples, n ≤ MaxOut; out: n samples. */
    void process (const double* in, double* out, int n) noexcept
    {
        for (int j = 0; j < n; ++j)
        {
            evens[(size_t) (evenHistory + j)] = in[2 * j];
            odds[(size_t) (oddHistory + j)] = in[2 * j + 1];
        }

        // Output j: the odd input K behind at the centre tap, the even inputs around it on the sides.
        std::array<double, (size_t) MaxOut> sum {};
        for (int j = 0; j < n; ++j)
            sum[(size_t) j] = 0.5 * odds[(size_t) j];
        for (int i = 0; i < K; ++i)
        {
            const auto s = side[(size_t) i];
            const double* older = evens.data() + (K - 1 - i);
            const double* newer = evens.data() + (K + i);
            for (int j = 0; j < n; ++j)
                sum[(size_t) j] += s * (older[j] + newer[j]);
        }

        for (int j = 0; j < n; ++j)
            out[j] = sum[(size_t) j];

        for (int j = 0; j < evenHistory; ++j)
            evens[(size_t) j] = evens[(size_t) (n + j)];
        for (int j = 0; j < oddHistory; ++j)
            odds[(size_t) j] = odds[(size_t) (n + j)];
    }

private:
    static constexpr int evenHistory = 2 * K - 1;
    static constexpr int oddHistory = K;
    std::array<double, (size_t) K> side {};
    std::array<double, (size_t) (evenHistory + MaxOut)> evens {};
    std::array<double, (size_t) (oddHistory + MaxOut)> odds {};
};

} // namespace Braidmix::dsp
