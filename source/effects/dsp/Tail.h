#pragma once

// How long an effect keeps sounding once its input falls silent. Every module answers this from
// its own constants in a static tailSeconds (TailSettings), beside its descriptor; the effect table
// reads it from there, and the processor adds up the slots of the chain for the host.
//
// The answers are bounds, not estimates: a feedback loop is taken at the largest gain its parts
// can have at any frequency, a resonance at its slowest pole, and the decay is counted down to
// tailFloor from the loudest level the effect can hold. A loop whose bound is 1 or more is endless:
// tanh saturators in such loops slow the decay to a crawl instead of ending it.

#include <cmath>
#include <limits>

namespace Braidmix::dsp
{

/** What a tail depends on: the effect's X and Y (0..1), the tempo the effect plays at (beats per
    minute, already within 20..999) and the sample rate. */
struct TailSettings
{
    double x = 0.0;
    double y = 0.0;
    double bpm = 120.0;
    double sampleRate = 44100.0;
};

/** A tail ends where the effect's output stays below this, 100 dB under full scale: 10 dB of room
    under the −90 dBFS at which hosts take a signal for silence. */
inline constexpr double tailFloor = 1.0e-5;

/** The tail of an effect that can ring for ever. */
inline constexpr double endlessTail = std::numeric_limits<double>::infinity();

/** The largest gain of DspDelay::readCubic at any frequency and fraction: sqrt (32 / 27), at a
    fraction of one half. Loops that read cubically without a damper can gain this much a pass. */
inline constexpr double cubicReadPeakGain = 1.0886621079036347;

/** Seconds for a feedback loop to take `level` down to the floor when each pass through it takes
    passSeconds and multiplies by at most loopGain. Endless for a gain of 1 or more. */
inline double feedbackTail (double loopGain, double passSeconds, double level) noexcept
{
    if (! (loopGain < 1.0))
        return endlessTail;
    if (loopGain <= 0.0 || level <= tailFloor)
        return passSeconds;
    return (std::ceil (std::log (tailFloor / level) / std::log (loopGain)) + 1.0) * passSeconds;
}

/** Samples to seconds at a rate; no rate, no time. */
inline double samplesToSeconds (double samples, double sampleRate) noexcept
{
    return sampleRate > 0.0 ? samples / sampleRate : 0.0;
}

/** Seconds for a recursion whose state shrinks by `radius` a sample (the largest magnitude of its
    poles) to take `level` down to the floor; endless at a radius of 1 or more. Two equal poles
    decay as n radius^n, so the count is taken once more with that factor. */
inline double radiusTail (double radius, double level, double sampleRate) noexcept
{
    if (! (radius < 1.0))
        return endlessTail;
    if (radius <= 0.0 || level <= tailFloor)
        return 0.0;
    const auto perSample = -std::log (radius);
    const auto first = std::log (level / tailFloor) / perSample;
    return samplesToSeconds (std::log (level * std::fmax (1.0, first) / tailFloor) / perSample, sampleRate);
}

/** The largest eigenvalue magnitude of the 2 × 2 matrix [[a, b], [c, d]]: how much a two-state
    recursion's slowest mode keeps per step. */
inline double spectralRadius (double a, double b, double c, double d) noexcept
{
    const auto trace = a + d;
    const auto determinant = a * d - b * c;
    const auto discriminant = trace * trace - 4.0 * determinant;
    if (discriminant < 0.0)
        return std::sqrt (determinant); // complex pair: both of magnitude √det
    const auto root = std::sqrt (discriminant);
    return std::fmax (std::abs (0.5 * (trace + root)), std::abs (0.5 * (trace - root)));
}

} // namespace Braidmix::dsp
