/*
 * Stereo gain and balance: each sample glides pan toward X and amplitude toward Y with the 60 ms
 * coefficient, scales both channels by a curve of the amplitude, and then turns one side down
 * according to the pan.
 */
#include "GainPan.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

GainPanState::GainPanState()
{
    reset (44100.0, 64);
}

void GainPanState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    pan = 0.0;
    amp = 0.0;
}

int GainPanState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sr, 60.0);

    const auto* inL = inputs[0];
    const auto* inR = inputs[1];
    const auto* inX = inputs[2];
    const auto* inY = inputs[3];
    auto* outL = outputs[0];
    auto* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        slide (pan, inX[i], c60);
        slide (amp, inY[i], c60);
        // An amplitude of 1 gives a gain of 1.5, and 0.5 gives 0.354 × 1.5 ≈ 0.53.
        const auto gain = fixNan (std::pow (amp, 1.5)) * 1.5;

        // Only the side away from the pan is turned down; the centre leaves both at full gain.
        auto left = inL[i] * gain;
        if (pan > 0.5)
            left *= 2.0 * (1.0 - pan);

        auto right = inR[i] * gain;
        // A pan of exactly 0.5 takes this branch with a factor of 1, 0.25 halves the right
        // channel, and 0 mutes it.
        if (pan <= 0.5)
            right *= 2.0 * pan;

        outL[i] = left;
        outR[i] = right;
    }

    return error;
}

} // namespace Braidmix::dsp
