/*
 * Stereo pitch shifter: each channel writes into its own delay line, and pitchShiftTaps reads it
 * using that channel's phase and window state, with fades passed to both channels. X sets the
 * shift from −12 to +12 semitones through a cache that is rebuilt only when X or the sample rate
 * changes. Y, glided over 60 ms, crossfades from dry to wet.
 */
#include "Pitcha.h"

#include "dsp/DspMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** Bit-for-bit equality: unlike ==, it tells -0 from +0 and matches a NaN with itself, which
        is what deciding whether a cached result still holds needs. */
    inline bool sameBits (double a, double b) noexcept
    {
        return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
    }
} // namespace

PitchaState::PitchaState()
{
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    reset (44100.0, 64);
}

void PitchaState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    phaseLeft = 0.0;
    phaseRight = 0.0;
    windowRight = 0.0;
    mix = 0.0;
    // Must be set before computeFromX, which stores it in the cache key and uses it to compute the
    // increment.
    inverseSampleRate = 1.0 / sr;
    windowLeft = 0.0;

    fades = {};
    computeFromX (0.0);
}

void PitchaState::computeFromX (double x) noexcept
{
    xCache.x = x;
    xCache.inverseSampleRate = inverseSampleRate;
    // x = 0 gives −12, 0.5 gives 0 and 1 gives +12. The ±48 clamp only acts when x lies outside
    // −1.5 to 2.5.
    xCache.semitones = clampControl (24.0 * fixNan (x) - 12.0, -48.0, 48.0);
    // −0.094875 is −3.795 divided by the 40 ms window.
    xCache.increment = pitchShiftIncrement (xCache.semitones, -0.094875, inverseSampleRate);
}

int PitchaState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    inverseSampleRate = 1.0 / sr;
    const auto k60 = slideCoefficient (sr, 60.0);
    const auto k30 = slideCoefficient (sr, 30.0);
    // The 40 ms window in samples, for example 1764 at 44100 Hz.
    const auto windowTarget = sr * 0.001 * 40.0;

    const double* inL = inputs[0];
    const double* inR = inputs[1];
    const double* inX = inputs[2];
    const double* inY = inputs[3];
    double* outL = outputs[0];
    double* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];

        slide (mix, inY[i], k60);

        const auto x = inX[i];
        if (!sameBits (x, xCache.x) || !sameBits (inverseSampleRate, xCache.inverseSampleRate))
            computeFromX (x);
        const auto semitones = xCache.semitones;
        const auto increment = xCache.increment;

        const auto wetRight =
            pitchShiftTaps (lineRight, phaseRight, windowRight, increment, semitones, windowTarget, k30, fades);
        // A mix of 0 outputs the dry sample, 1 the shifted one, and 0.5 their average.
        outR[i] = right + mix * (wetRight - right);

        const auto wetLeft = pitchShiftTaps (lineLeft, phaseLeft, windowLeft, increment, semitones, windowTarget, k30, fades);
        outL[i] = left + mix * (wetLeft - left);

        // Both reads come before this write, so the taps see each line as it stood after the
        // previous sample's write and step.
        lineRight.write (right);
        lineLeft.write (left);
        lineLeft.step();
        lineRight.step();
    }

    return error;
}

} // namespace Braidmix::dsp
