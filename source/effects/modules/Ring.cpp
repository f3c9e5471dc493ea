#include "Ring.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/OscillatorPitch.h"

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
    phaseScale = 4294967296.0 / sampleRate;
    mix = 0.0;
    incrementForX.forget();
    mixResting = notYetComputed;
}

int RingState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto oscillatorPhase = phase;
    auto smoothedMix = mix;
    auto restingMix = mixResting;
    auto incrementMemo = incrementForX;

    for (int i = 0; i < n; ++i)
    {
        slideUntilResting (smoothedMix, inY[i], c60, restingMix);
        const auto X = inX[i];
        const auto increment = incrementMemo (X, [scale = phaseScale] (double x) { return DspCosineTable::increment (oscillatorFrequency (x), scale); });

        // Read before advancing: the first sample after a reset sees cos (0) = 1.
        const auto m = table.lookup (oscillatorPhase);
        oscillatorPhase += increment; // wraps modulo 2^32

        const auto l = inL[i];
        const auto r = inR[i];
        outL[i] = dryWet (l, m * l, smoothedMix);
        outR[i] = dryWet (r, m * r, smoothedMix);
    }

    phase = oscillatorPhase;
    mix = smoothedMix;
    mixResting = restingMix;
    incrementForX = incrementMemo;

    return error;
}

} // namespace Braidmix::dsp
