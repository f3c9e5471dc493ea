#include "BotDelay.h"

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

BotDelayState::BotDelayState()
{
    mainLineLeft.reset (mainLineLength);
    pitchLineRight.reset (pitchLineLength);
    pitchLineLeft.reset (pitchLineLength);
    mainLineRight.reset (mainLineLength);
    reset (44100.0, 64);
}

void BotDelayState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    mainLineLeft.reset (mainLineLength);
    pitchLineRight.reset (pitchLineLength);
    pitchLineLeft.reset (pitchLineLength);
    mainLineRight.reset (mainLineLength);
    phaseLeft = 0.0;
    phaseRight = 0.0;
    windowLeft = 0.0;
    tempo = 120.0;
    delayTime = 0.0;
    inverseSampleRate = 1.0 / sr;
    windowRight = 0.0;

    fades = {};
    computeFromY (0.0);
}

void BotDelayState::computeFromY (double y) noexcept
{
    yCache.y = y;
    yCache.sr = sr;
    yCache.feedback = 0.5 * fixNan (std::pow (y, 1.2)) + 0.3;
    yCache.semitones = clampControl (24.0 * y, -48.0, 48.0);
    const auto windowMs = 140.0 * fixNan (std::pow (1.0 - y, 1.5)) + 60.0;

    // Both channels take the same step and window target, so their phases and windows stay
    // equal; each keeps its own pair all the same, one per pitch line.
    yCache.increment = pitchShiftIncrement (yCache.semitones, -3.795 / windowMs, 1.0 / sr);
    yCache.windowTarget = sr * 0.001 * windowMs;
}

int BotDelayState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    divisions.update (tempo);
    const auto k20 = slideCoefficient (sr, 20.0);
    const auto k30 = slideCoefficient (sr, 30.0);
    inverseSampleRate = 1.0 / sr;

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

        slide (delayTime, sr * 0.001 * divisions.millisecondsFor (x), k20);

        const auto wetLeft = mainLineLeft.readCubic (delayTime);
        const auto wetRight = mainLineRight.readCubic (delayTime);

        outL[i] = left + 0.5 * (wetLeft - left);
        outR[i] = right + 0.5 * (wetRight - right);

        if (!sameBits (y, yCache.y) || !sameBits (sr, yCache.sr))
            computeFromY (y);
        const auto feedback = yCache.feedback;
        const auto semitones = yCache.semitones;
        const auto increment = yCache.increment;
        const auto windowTarget = yCache.windowTarget;

        const auto pitchedLeft =
            std::tanh (pitchShiftTaps (pitchLineLeft, phaseLeft, windowLeft, increment, semitones, windowTarget, k30, fades));
        const auto pitchedRight = std::tanh (
            pitchShiftTaps (pitchLineRight, phaseRight, windowRight, increment, semitones, windowTarget, k30, fades));

        mainLineLeft.write (pitchedLeft + left);
        mainLineRight.write (pitchedRight + right);
        pitchLineLeft.write (feedback * wetLeft);
        pitchLineRight.write (feedback * wetRight);
        mainLineLeft.step();
        pitchLineRight.step();
        pitchLineLeft.step();
        mainLineRight.step();
    }

    return error;
}

} // namespace Braidmix::dsp
