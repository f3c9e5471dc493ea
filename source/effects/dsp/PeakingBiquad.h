#pragma once

// One channel of the peaking equaliser behind PEAK EQ and NOTCH EQ: its own smoothed centre
// frequency, bandwidth and gain, and the biquad histories. Both channels follow the same
// targets from the same start, so they stay equal; each still glides on its own.

#include "Glide.h"
#include "Memo.h"
#include "DspMath.h"
#include "SvfStep.h"

#include <cmath>
#include <tuple>

namespace Braidmix::dsp
{

/** The equalisers' centre frequency in Hz for an X, before the clamp to the filters' range. */
inline double peakingFrequencyTarget (double x) noexcept
{
    return fixNan (std::pow (x, 2.0)) * 17920.0 + 80.0;
}

inline std::string peakingFrequencyReadout (double x)
{
    return readout::hertz (peakingFrequencyTarget (x));
}

/** The biquad coefficients; a1 equals b1. */
struct PeakingCoefficients
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** Coefficients from the smoothed centre (Hz), bandwidth factor and linear gain. */
inline PeakingCoefficients peakingCoefficients (double frequency, double q, double gain, double sampleRate) noexcept
{
    const auto w = sampleRate == 0.0 ? 0.0 : frequency * twoPi / sampleRate;
    const auto alpha = q == 0.0 ? 0.0 : std::sin (w) * 0.5 / q;
    const auto A = std::sqrt (gain);
    const auto Ainv = A == 0.0 ? 0.0 : 1.0 / A;
    const auto denominator = 1.0 + Ainv * alpha;
    const auto a0inv = denominator == 0.0 ? 0.0 : 1.0 / denominator;

    PeakingCoefficients c;
    c.b0 = (1.0 + A * alpha) * a0inv;
    c.b1 = -2.0 * std::cos (w) * a0inv;
    c.b2 = (1.0 - A * alpha) * a0inv;
    c.a1 = c.b1;
    c.a2 = (1.0 - Ainv * alpha) * a0inv;
    return c;
}

struct PeakingBiquad
{
    double frequency = 0.0; // smoothed centre, Hz
    double q = 0.0; // smoothed bandwidth factor
    double gain = 0.0; // smoothed linear gain
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    void reset() noexcept
    {
        frequency = q = gain = 0.0;
        x1 = x2 = y1 = y2 = 0.0;
    }

    /** Filters one sample with the given coefficients and returns the biquad output before the
        saturator. The histories shift through fixDenorm; x1 and y1 only ever hold fixDenorm's
        results (or the 0 of a reset), and fixDenorm leaves those unchanged, so they move into
        x2 and y2 as they are. */
    double filter (double x, const PeakingCoefficients& k) noexcept
    {
        const auto y = k.b0 * x + k.b1 * x1 + k.b2 * x2 - k.a1 * y1 - k.a2 * y2;

        x2 = x1;
        y2 = y1;
        x1 = fixDenorm (x);
        y1 = fixDenorm (y);
        return y;
    }
};

/** The centre X asks for, 80 Hz + 17920 Hz × X², within 60 Hz and `upper` (filterUpperFrequency). */
inline double peakingCentreFor (double x, double upper) noexcept
{
    return clampControl (peakingFrequencyTarget (x), 60.0, upper);
}

/** How long the equaliser rings on with settled controls: its slowest pole taken down to the floor
    from the largest level its +24 dB can give. */
inline double peakingTail (double x, double q, double gain, double sampleRate) noexcept
{
    const auto c = peakingCoefficients (peakingCentreFor (x, filterUpperFrequency (sampleRate)), q, gain, sampleRate);
    return radiusTail (spectralRadius (-c.a1, -c.a2, 1.0, 0.0), 16.0, sampleRate);
}

/** The equalisers' linear gain from a gain in dB, limited to ±24 dB. */
inline double peakingGainFromDecibels (double dB) noexcept
{
    return std::pow (10.0, clampControl (dB, -24.0, 24.0) * 0.05);
}

/** The equalisers' bandwidth factor, kept off 0 (alpha divides by it) and below 1. */
inline double peakingQ (double q) noexcept
{
    return clampControl (q, 1e-5, 0.9999);
}

/** What the equalisers remember so that settled controls cost no library calls: the targets of
    the last X and Y, and the target each glide rests at (see slideUntilResting). */
struct PeakingControls
{
    struct QAndGain
    {
        double q = 0.0, gain = 0.0;
    };

    Memo<double> frequency;
    Memo<QAndGain> qAndGain;
    double frequencyResting = notYetComputed, qResting = notYetComputed, gainResting = notYetComputed;

    void reset() noexcept
    {
        frequency.forget();
        qAndGain.forget();
        frequencyResting = qResting = gainResting = notYetComputed;
    }
};

/** The per-sample loop of both equalisers, after the block protocol: targets, 60 ms glides,
    coefficients, the two biquads and the output tanh. qAndGainFromY (y, q, gain) sets the
    equaliser's clamped bandwidth factor and linear gain for a Y.

    The right channel's smoothed values follow the same targets from the same start as the left
    ones and so always equal them: the glides run once and the right channel's copy is brought
    up to date at the end of the block. The coefficients are remembered for the last smoothed
    (frequency, q, gain), so sin, cos and sqrt run only when one of them moved. */
template <typename QAndGainFromY>
void runPeakingEqualiser (PeakingBiquad& left,
                          PeakingBiquad& right,
                          PeakingControls& controls,
                          Memo<PeakingCoefficients, 3>& coefficients,
                          double* const inputs[4],
                          double* const outputs[2],
                          int n,
                          double sampleRate,
                          QAndGainFromY qAndGainFromY) noexcept
{
    const auto c60 = slideCoefficient (sampleRate, 60.0);
    const auto upper = filterUpperFrequency (sampleRate);

    // Local copies: the output stores could otherwise alias the histories and force them through
    // memory on every sample.
    auto filterL = left;
    auto filterR = right;
    auto goals = controls;
    auto cache = coefficients;
    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto X = inX[i];
        const auto Y = inY[i];

        const auto frequencyGoal = goals.frequency (X, [upper] (double x) { return peakingCentreFor (x, upper); });
        const auto& qAndGain = goals.qAndGain (Y,
                                               [&] (double y) {
                                                   PeakingControls::QAndGain v;
                                                   qAndGainFromY (y, v.q, v.gain);
                                                   return v;
                                               });

        if (frequencyGoal != goals.frequencyResting || qAndGain.q != goals.qResting || qAndGain.gain != goals.gainResting)
        {
            slideUntilResting (filterL.frequency, frequencyGoal, c60, goals.frequencyResting);
            slideUntilResting (filterL.q, qAndGain.q, c60, goals.qResting);
            slideUntilResting (filterL.gain, qAndGain.gain, c60, goals.gainResting);
            cache.update ({ filterL.frequency, filterL.q, filterL.gain },
                          [&] { return peakingCoefficients (filterL.frequency, filterL.q, filterL.gain, sampleRate); });
        }

        const auto& k = cache.value();
        outL[i] = std::tanh (filterL.filter (inL[i], k));
        outR[i] = std::tanh (filterR.filter (inR[i], k));
    }

    filterR.frequency = filterL.frequency;
    filterR.q = filterL.q;
    filterR.gain = filterL.gain;
    left = filterL;
    right = filterR;
    controls = goals;
    coefficients = cache;
}

/** The definition runPeakingEqualiser matches bit for bit: each channel glides its own smoothed
    values and computes its own coefficients, every sample, with nothing remembered. */
template <typename QAndGainFromY>
void runPeakingEqualiserReference (PeakingBiquad& left,
                                   PeakingBiquad& right,
                                   double* const inputs[4],
                                   double* const outputs[2],
                                   int n,
                                   double sampleRate,
                                   QAndGainFromY qAndGainFromY) noexcept
{
    const auto c60 = slideCoefficient (sampleRate, 60.0);
    const auto upper = filterUpperFrequency (sampleRate);
    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto frequency = peakingCentreFor (inX[i], upper);
        double q, gain;
        qAndGainFromY (inY[i], q, gain);

        for (auto [filter, in, out] : { std::tuple { &left, inL, outL }, std::tuple { &right, inR, outR } })
        {
            slide (filter->frequency, frequency, c60);
            slide (filter->q, q, c60);
            slide (filter->gain, gain, c60);
            const auto k = peakingCoefficients (filter->frequency, filter->q, filter->gain, sampleRate);
            out[i] = std::tanh (filter->filter (in[i], k));
        }
    }
}

} // namespace Braidmix::dsp
