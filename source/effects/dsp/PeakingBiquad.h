#pragma once

// One channel of the peaking equaliser behind PEAK EQ and NOTCH EQ: its own smoothed centre
// frequency, bandwidth and gain, and the biquad histories. Both channels follow the same
// targets from the same start, so they stay equal; each still computes its own coefficients.

#include "DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

struct PeakingBiquad
{
    double frequency = 0.0; // smoothed centre, Hz
    double q = 0.0;         // smoothed bandwidth factor
    double gain = 0.0;      // smoothed linear gain
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    void reset() noexcept
    {
        frequency = q = gain = 0.0;
        x1 = x2 = y1 = y2 = 0.0;
    }

    /** Glides toward the (already clamped) targets and filters one sample; returns the biquad
        output before the saturator. c is the 60 ms smoothing coefficient. */
    double process (
        double x, double targetFrequency, double targetQ, double targetGain, double c, double sampleRate) noexcept
    {
        slide (frequency, targetFrequency, c);
        slide (q, targetQ, c);
        slide (gain, targetGain, c);

        const auto w = sampleRate == 0.0 ? 0.0 : frequency * twoPi / sampleRate;
        const auto alpha = q == 0.0 ? 0.0 : std::sin (w) * 0.5 / q;
        const auto A = std::sqrt (gain);
        const auto Ainv = A == 0.0 ? 0.0 : 1.0 / A;
        const auto denominator = 1.0 + Ainv * alpha;
        const auto a0inv = denominator == 0.0 ? 0.0 : 1.0 / denominator;
        const auto b0 = (1.0 + A * alpha) * a0inv;
        const auto b1 = -2.0 * std::cos (w) * a0inv;
        const auto b2 = (1.0 - A * alpha) * a0inv;
        const auto a1 = b1;
        const auto a2 = (1.0 - Ainv * alpha) * a0inv;

        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;

        x2 = fixDenorm (x1);
        y2 = fixDenorm (y1);
        x1 = fixDenorm (x);
        y1 = fixDenorm (y);
        return y;
    }
};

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

} // namespace Braidmix::dsp
