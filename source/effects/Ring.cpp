#include "Ring.h"

#include "dsp/DryWet.h"
#include "dsp/DspMath.h"
#include "dsp/OscillatorPitch.h"

namespace Braidmix::dsp
{

RingState::RingState()
{
    reset (44100.0, 64);
}

void RingState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    phase = 0;
    phaseScale = 4294967296.0 / sr;
    mix = 0.0;
}

int RingState::perform (double* const inputs[4], double* const outputs[2], int n)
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
        slide (mix, inY[i], c60);
        const auto increment = DspCosineTable::increment (oscillatorFrequency (inX[i]), phaseScale);

        // Read before advancing: the first sample after a reset sees cos (0) = 1.
        const auto m = table.lookup (phase);
        phase += increment; // wraps modulo 2^32

        const auto l = inL[i];
        const auto r = inR[i];
        outL[i] = dryWet (l, m * l, mix);
        outR[i] = dryWet (r, m * r, mix);
    }

    return error;
}

} // namespace Braidmix::dsp
