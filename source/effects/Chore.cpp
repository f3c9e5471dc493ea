#include "Chore.h"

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

    /** The LFO rate in Hz for an X. */
    double rateFor (double x) noexcept
    {
        return 7.999 * fixNan (std::pow (x, 2.5)) + 0.001;
    }
} // namespace

ChoreState::ChoreState()
{
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    reset (44100.0, 64);
}

void ChoreState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.reset (lineLength);
    lineRight.reset (lineLength);
    phase = 0.0;
    feedbackGain = 0.0;
    dampingLeft = 0.0;
    inverseSampleRate = 1.0 / sr;
    dampingRight = 0.0;
    cachedX = 0.0;
    cachedRate = rateFor (0.0);
}

int ChoreState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    inverseSampleRate = 1.0 / sr;
    const auto k30 = slideCoefficient (sr, 30.0);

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
        const auto x = inX[i];
        const auto y = inY[i];

        slide (feedbackGain, 0.98 * y, k30);

        // pow(X, 2.5) gives fine control over the slow rates at the bottom of the pad.
        if (!sameBits (x, cachedX))
        {
            cachedX = x;
            cachedRate = rateFor (x);
        }
        const auto rate = cachedRate;
        phase = wrapPhase (phase + rate * inverseSampleRate);
        const auto triangle = phase < 0.5 ? 2.0 * phase : 1.0 - 2.0 * (phase - 0.5);

        // Unsmoothed on purpose: the delay follows the triangle directly.
        const auto delayMs = 19.0 * triangle + 11.0;
        const auto delay = sr * 0.001 * delayMs;

        const auto wetRight = lineRight.readCubic (delay);
        outR[i] = right + 0.5 * (wetRight - right);
        dampingRight = fixDenorm (0.8 * dampingRight + 0.2 * (feedbackGain * std::tanh (wetRight)));

        const auto wetLeft = lineLeft.readCubic (delay);
        outL[i] = left + 0.5 * (wetLeft - left);
        dampingLeft = fixDenorm (0.8 * dampingLeft + 0.2 * (feedbackGain * std::tanh (wetLeft)));

        lineRight.write (dampingRight + right);
        lineLeft.write (dampingLeft + left);
        lineLeft.step();
        lineRight.step();
    }

    return error;
}

} // namespace Braidmix::dsp
