#include "Fold.h"

#include "dsp/DryWet.h"
#include "dsp/DspMath.h"
#include "dsp/MidShaper.h"

#include <cmath>

namespace Braidmix::dsp
{

FoldState::FoldState()
{
    reset (44100.0, 64);
}

void FoldState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    mix = 0.0;
    drive = 0.0;
    driveTarget.reset();
    mixResting = notYetComputed;
    driveResting = notYetComputed;
}

int FoldState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    // The drive glides twice as slowly as the mix so sweeping X does not zipper the folds.
    const auto c60 = slideCoefficient (sr, 60.0);
    const auto c120 = slideCoefficient (sr, 120.0);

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

        slideUntilResting (smoothedMix, inY[i], c60, restingMix);
        const auto mid = midSignal (l, r);
        const auto goal = target (inX[i], [] (double x) { return fixNan (std::pow (x, 2.0)) * 39.0 + 1.0; });
        slideUntilResting (smoothedDrive, goal, c120, restingDrive);
        const auto a = shapeOdd (mid, smoothedDrive, [] (double v) { return std::sin (v); });

        outL[i] = dryWet (l, a, smoothedMix);
        outR[i] = dryWet (r, a, smoothedMix);
    }

    mix = smoothedMix;
    drive = smoothedDrive;
    driveTarget = target;
    mixResting = restingMix;
    driveResting = restingDrive;

    return error;
}

} // namespace Braidmix::dsp
