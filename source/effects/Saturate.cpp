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

    for (int i = 0; i < n; ++i)
    {
        const auto l = inL[i];
        const auto r = inR[i];

        slide (mix, inY[i], c30);
        const auto mid = midSignal (l, r);
        slide (drive, fixNan (std::pow (inX[i], 1.5)) * 19.0 + 1.0, c30);
        const auto a = shapeOdd (mid, drive, [] (double v) { return std::tanh (v); });

        outL[i] = dryWet (l, a, mix);
        outR[i] = dryWet (r, a, mix);
    }

    return error;
}

} // namespace Braidmix::dsp
