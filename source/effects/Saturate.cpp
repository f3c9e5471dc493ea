/*
 * Saturates the mid of the stereo input through a tanh curve whose drive follows X. It then
 * crossfades from each dry channel to that shaped value by a smoothed Y. Drive and mix both glide
 * with the same coefficient. perform keeps the state in locals for the block and stores it
 * afterwards.
 */
#include "Saturate.h"

#include "dsp/DryWet.h"
#include "dsp/DspMath.h"
#include "dsp/MidShaper.h"

#include <cmath>

namespace Braidmix::dsp
{

SaturateState::SaturateState()
{
    reset (44100.0, 64);
}

void SaturateState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    mix = 0.0;
    drive = 0.0;
    driveTarget.reset();
    mixResting = notYetComputed;
    driveResting = notYetComputed;
}

int SaturateState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto c30 = slideCoefficient (sr, 30.0);

    const auto* inL = inputs[0];
    const auto* inR = inputs[1];
    const auto* inX = inputs[2];
    const auto* inY = inputs[3];
    auto* outL = outputs[0];
    auto* outR = outputs[1];

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto smoothedMix = mix;
    auto smoothedDrive = drive;
    auto target = driveTarget;
    auto restingMix = mixResting;
    auto restingDrive = driveResting;

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];

        slideUntilResting (smoothedMix, inY[i], c30, restingMix);
        const auto mid = midSignal (l, r);
        // The drive curve is 19·X^1.5 + 1. X = 0 gives 1, X = 0.25 gives 3.375 and X = 1 gives 20.
        // target carries its own state across blocks and is cleared by reset.
        const auto goal = target (inX[i], [] (double x) { return fixNan (std::pow (x, 1.5)) * 19.0 + 1.0; });
        slideUntilResting (smoothedDrive, goal, c30, restingDrive);
        // Both channels take this one shaped mid value, so the wet side is mono.
        const auto a = shapeOdd (mid, smoothedDrive, [] (double v) { return std::tanh (v); });

        outL[i] = dryWet (l, a, smoothedMix);
        outR[i] = dryWet (r, a, smoothedMix);
    }

    // Storing these lets the next block resume both glides where this one stopped.
    mix = smoothedMix;
    drive = smoothedDrive;
    driveTarget = target;
    mixResting = restingMix;
    driveResting = restingDrive;

    return error;
}

} // namespace Braidmix::dsp
