/*
 * Per sample, X and 0.97 √Y glide with the 60 ms coefficient. X becomes the allpass coefficient
 * shared by both channels and Y the feedback amount. Each Channel::process then runs its six
 * stages once and returns the average of dry and chained signal.
 */
#include "Phased.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

void PhasedState::Channel::clear() noexcept
{
    for (auto& state : w)
        state = 0.0;
    feedback = 0.0;
}

double PhasedState::Channel::process (double x, double a, double f) noexcept
{
    // Each stage is (z^-1 - a) / (1 - a z^-1) in direct form II: w is the stage's internal value.
    const auto w1 = x + f * std::tanh (feedback) + a * w[0];
    auto y = w[0] - a * w1;
    w[0] = fixDenorm (w1);

    // Stages after the first take the previous stage's output y as their input.
    for (int k = 1; k < numStages; ++k)
    {
        const auto wk = y + a * w[k];
        y = w[k] - a * wk;
        w[k] = fixDenorm (wk);
    }

    feedback = fixDenorm (y);
    return x + 0.5 * (y - x);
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
}

int PhasedState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sr, 60.0);

    const double* inL = inputs[0];
    const double* inR = inputs[1];
    const double* inX = inputs[2];
    const double* inY = inputs[3];
    double* outL = outputs[0];
    double* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];

        slide (smoothedX, inX[i], k60);
        // Y = 1 targets 0.97, and Y = 0.25 targets 0.485.
        slide (smoothedY, 0.97 * fixNan (std::pow (inY[i], 0.5)), k60);

        // A smoothed X of 0 gives a = 0.88, and 1 gives 0.98.
        const auto a = 0.1 * clampControl (smoothedX, 0.0, 1.0) + 0.88;
        const auto f = clampControl (smoothedY, 0.0, 1.0);

        outR[i] = right.process (r, a, f);
        outL[i] = left.process (l, a, f);
    }

    return error;
}

} // namespace Braidmix::dsp
