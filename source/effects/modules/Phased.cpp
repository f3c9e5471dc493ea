#include "Phased.h"

#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** The smoothed feedback amount's target for a Y. */
    double feedbackTargetFor (double y) noexcept
    {
        return 0.97 * fixNan (std::pow (y, 0.5));
    }

    /** The allpasses' coefficient for an X: 0.88 to 0.98. */
    double allpassCoefficientFor (double x) noexcept
    {
        return 0.1 * clampControl (x, 0.0, 1.0) + 0.88;
    }
} // namespace

void PhasedState::Channel::clear() noexcept
{
    for (auto& state : w)
        state = 0.0;
    feedback = 0.0;
}

PhasedState::PhasedState()
{
    reset (44100.0, 64);
}

void PhasedState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    smoothedX = 0.0;
    smoothedY = 0.0;
    right.clear();
    left.clear();
    yTarget.forget();
}

int PhasedState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // The block works on local copies, which the output stores cannot alias.
    auto chainRight = right;
    auto chainLeft = left;
    auto sx = smoothedX;
    auto sy = smoothedY;

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];

        slide (sx, inX[i], k60);
        slide (sy, yTarget (inY[i], feedbackTargetFor), k60);

        const auto a = allpassCoefficientFor (sx);
        const auto f = clampControl (sy, 0.0, 1.0);

        outR[i] = chainRight.process (r, a, f);
        outL[i] = chainLeft.process (l, a, f);
    }

    right = chainRight;
    left = chainLeft;
    smoothedX = sx;
    smoothedY = sy;

    return error;
}

double PhasedState::tailSeconds (const TailSettings& s) noexcept
{
    // One pass round the feedback: a sample plus the six allpasses, each delaying low
    // frequencies by (1 + a) / (1 - a) samples, the most any frequency waits there. The allpasses
    // keep the level; tanh never adds to it.
    const auto a = allpassCoefficientFor (s.x);
    const auto passSamples = 1.0 + numStages * (1.0 + a) / (1.0 - a);
    return feedbackTail (feedbackTargetFor (clampControl (s.y, 0.0, 1.0)), samplesToSeconds (passSamples, s.sampleRate), 2.0);
}

std::string phasedFeedbackReadout (double y)
{
    return readout::percent (feedbackTargetFor (y));
}

} // namespace Braidmix::dsp
