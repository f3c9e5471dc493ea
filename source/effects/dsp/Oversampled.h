#pragma once

// The High quality form of a shaping effect: the same module, run at two or four times the host
// rate between half-band filters (HalfbandFir.h), so the harmonics its curves make above half the
// host rate are filtered away instead of folding back into the audible band.
//
// The whole module runs at the higher rate, not only its curve: the shapers' dry/wet mix and
// SCREAMO's saturating filters then see the same signal the curve sees, and a module keeps one
// form of its equations. Glides are in milliseconds and the filters take their cutoff in Hz, so
// the module sounds alike at the higher rate (filterUpperFrequency is 18 kHz at both from a 40 kHz
// host rate up). X and Y are held for the samples of one host sample.
//
// Every High form delays its output by the same whole number of host samples (highQualityLatency),
// whatever its factor, so a chain delays the same whichever effects it holds, and the processor
// can delay its dry signal to match.

#include "HalfbandFir.h"
#include "SampleDelay.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <type_traits>

namespace Braidmix::dsp
{

namespace oversampling
{
    // Chosen by measuring the aliasing of a 5 kHz tone through the shapers at 44.1 and 48 kHz (the
    // shapers' own test): these are the shortest pair that keeps every case at least 60 dB clean,
    // with some 9 dB to spare at the worst, FOLD at full drive and 44.1 kHz. Two taps fewer on the
    // outer stage and that case fails.
    //
    // The outer stage (host rate to twice the rate) has the narrow transition: at 44.1 kHz from
    // 20 kHz up to 24.1 kHz, the lowest frequency that folds back below 20 kHz. The inner stage
    // (twice to four times) only has to clear the band that folds back from four times the rate,
    // far above anything audible, but a fold at full drive puts its strongest harmonics there, so
    // its stopband matters as much as the outer one's.
    constexpr int outerK = 18; // 71 taps, 18 multiplications per sample each way
    constexpr double outerBeta = 7.5;
    constexpr int innerK = 7; // 27 taps
    constexpr double innerBeta = 10.0;

    /** Host samples handled per filter pass; blocks are cut into runs of this length so every
        buffer is fixed and nothing is allocated while processing. */
    constexpr int run = 64;
} // namespace oversampling

/** The delay of every High form, in host samples: 2K - 1 for the outer up-and-down pair, K for the
    inner pair with its half-sample made whole (or the same as a plain delay at 2x). */
constexpr int highQualityLatency = 2 * oversampling::outerK - 1 + oversampling::innerK;

/** The factor a module runs at in High quality: its `highQualityFactor` (2 or 4), or 1 for a module
    that is not a shaper and runs at the host rate in both qualities. */
template <typename State>
constexpr int highQualityFactorOf() noexcept
{
    if constexpr (requires { State::highQualityFactor; })
        return State::highQualityFactor;
    else
        return 1;
}

/**
    One channel's way up to Factor (2 or 4) times the host rate and back down, in runs of up to
    oversampling::run host samples. Down comes out highQualityLatency host samples behind up.
*/
template <int Factor>
class Oversampler
{
    static_assert (Factor == 2 || Factor == 4, "half-band stages double the rate: 2x or 4x");

public:
    static constexpr int run = oversampling::run;
    static constexpr int outerK = oversampling::outerK;
    static constexpr int innerK = oversampling::innerK;

    Oversampler()
        : outerUp (outerTaps()), outerDown (outerTaps()), innerUp (innerTaps()), innerDown (innerTaps())
    {
    }

    void reset() noexcept
    {
        outerUp.reset();
        outerDown.reset();
        innerUp.reset();
        innerDown.reset();
        align.reset();
    }

    /** count host samples in, Factor × count out. */
    void up (const double* in, double* fast, int count) noexcept
    {
        if constexpr (Factor == 4)
        {
            outerUp.process (in, twice.data(), count);
            innerUp.process (twice.data(), fast, 2 * count);
        }
        else
        {
            outerUp.process (in, fast, count);
        }
    }

    /** Factor × count samples in, count host samples out, highQualityLatency behind what went up. */
    void down (const double* fast, double* out, int count) noexcept
    {
        if constexpr (Factor == 4)
        {
            innerDown.process (fast, twice.data(), 2 * count);
            // The inner pair delays by K - 1/2 samples of twice the rate; one more makes it K and
            // keeps the outer stage's decimation on whole host samples.
            align.process (twice.data(), 2 * count);
            outerDown.process (twice.data(), out, count);
        }
        else
        {
            outerDown.process (fast, out, count);
            align.process (out, count); // the inner pair's K host samples
        }
    }

private:
    static const HalfbandTaps<outerK>& outerTaps() noexcept
    {
        static const HalfbandTaps<outerK> taps { oversampling::outerBeta };
        return taps;
    }

    static const HalfbandTaps<innerK>& innerTaps() noexcept
    {
        static const HalfbandTaps<innerK> taps { oversampling::innerBeta };
        return taps;
    }

    HalfbandUpsampler<outerK, run> outerUp;
    HalfbandDownsampler<outerK, run> outerDown;
    HalfbandUpsampler<innerK, 2 * run> innerUp;
    HalfbandDownsampler<innerK, 2 * run> innerDown;
    SampleDelay<double, (Factor == 4 ? 1 : innerK)> align { Factor == 4 ? 1 : innerK };
    std::array<double, (size_t) (2 * run)> twice {};
};

/**
    A module run at Factor (2 or 4) times the host rate, with the module's own interface: reset at
    the host rate, perform on host-rate blocks. Its output is the module's, delayed by
    highQualityLatency samples.
*/
template <typename State, int Factor>
class Oversampled
{
    static_assert (Factor == 2 || Factor == 4, "half-band stages double the rate: 2x or 4x");

public:
    Oversampled() { reset (44100.0, 64); }

    Oversampled (const Oversampled&) = delete;
    Oversampled& operator= (const Oversampled&) = delete;

    void reset (double sampleRate, int vectorSize)
    {
        module.reset (sampleRate * Factor, vectorSize * Factor);
        for (auto& channel : channels)
            channel.reset();
    }

    int perform (double* const inputs[4], double* const outputs[2], int n)
    {
        if (inputs == nullptr || outputs == nullptr)
            return module.perform (nullptr, nullptr, n); // the module's own status for missing arrays

        int status = 0;
        for (int start = 0; start < n; start += oversampling::run)
        {
            const auto count = std::min (oversampling::run, n - start);
            const auto fast = count * Factor;

            for (int c = 0; c < 2; ++c)
                channels[(size_t) c].up (inputs[c] + start, fastAudio[(size_t) c].data(), count);

            // X and Y hold still through the samples of one host sample.
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < count; ++j)
                    for (int k = 0; k < Factor; ++k)
                        fastControls[(size_t) c][(size_t) (j * Factor + k)] = inputs[2 + c][start + j];

            double* const in[4] = { fastAudio[0].data(), fastAudio[1].data(), fastControls[0].data(),
                                    fastControls[1].data() };
            double* const out[2] = { fastOut[0].data(), fastOut[1].data() };
            status = module.perform (in, out, fast);

            for (int c = 0; c < 2; ++c)
                channels[(size_t) c].down (fastOut[(size_t) c].data(), outputs[c] + start, count);
        }
        if (n == 0)
            status = module.perform (inputs, outputs, 0);
        return status;
    }

private:
    State module;
    std::array<Oversampler<Factor>, 2> channels;
    std::array<std::array<double, (size_t) (Factor*oversampling::run)>, 2> fastAudio {}, fastControls {}, fastOut {};
};

/** A module that oversamples only its own curve, in performHighQuality (host-rate blocks in and
    out, highQualityLatency late), where running all of it at the higher rate would only repeat the
    work that does not need it. */
template <typename State>
concept OversamplesItsOwnCurve = requires (State& state, double* const inputs[4], double* const outputs[2], int n)
{
    {
        state.performHighQuality (inputs, outputs, n)
        } -> std::same_as<int>;
};

/** The High quality form of such a module: a record of its own, performing in its High form. */
template <typename State>
class SelfOversampled
{
public:
    SelfOversampled() = default;
    SelfOversampled (const SelfOversampled&) = delete;
    SelfOversampled& operator= (const SelfOversampled&) = delete;

    void reset (double sampleRate, int vectorSize) { module.reset (sampleRate, vectorSize); }
    int perform (double* const inputs[4], double* const outputs[2], int n)
    {
        return module.performHighQuality (inputs, outputs, n);
    }

private:
    State module;
};

/** What High quality runs for a shaper (highQualityFactorOf above 1). */
template <typename State>
using HighQualityForm = std::conditional_t<OversamplesItsOwnCurve<State>, SelfOversampled<State>,
                                           Oversampled<State, highQualityFactorOf<State>()>>;

} // namespace Braidmix::dsp
