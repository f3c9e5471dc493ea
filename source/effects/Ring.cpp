/*
 * Ring-modulates the stereo input by a cosine oscillator whose frequency follows X, then
 * crossfades from dry to modulated by a smoothed Y. reset sets the rate, phase and glide state,
 * and the constructor calls it at 44100 Hz with 64-sample vectors. perform copies the state into
 * locals, runs the per-sample loop and writes the state back.
 */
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
    // Phase units per hertz are 2^32 / sr. At 44100 Hz one hertz is about 97392 units per sample,
    // and the unsigned phase wraps once per cycle.
    phaseScale = 4294967296.0 / sr;
    mix = 0.0;
    // incrementX holds the X that incrementForX was computed for. perform recomputes the increment
    // whenever X differs from it.
    incrementX = notYetComputed;
    incrementForX = 0;
    mixResting = notYetComputed;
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

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto oscillatorPhase = phase;
    auto smoothedMix = mix;
    auto restingMix = mixResting;
    auto lastX = incrementX;
    auto increment = incrementForX;

    for (int i = 0; i < n; ++i)
    {
        slideUntilResting (smoothedMix, inY[i], c60, restingMix);
        const auto X = inX[i];
        if (X != lastX)
        {
            increment = DspCosineTable::increment (oscillatorFrequency (X), phaseScale);
            lastX = X;
        }

        // Read before advancing: the first sample after a reset sees cos (0) = 1.
        const auto m = table.lookup (oscillatorPhase);
        oscillatorPhase += increment; // wraps modulo 2^32

        const auto l = inL[i];
        const auto r = inR[i];
        // The same smoothed Y blends each channel with its modulated copy.
        outL[i] = dryWet (l, m * l, smoothedMix);
        outR[i] = dryWet (r, m * r, smoothedMix);
    }

    // The state is written back so the next block continues the phase, glide and cached increment
    // without a jump.
    phase = oscillatorPhase;
    mix = smoothedMix;
    mixResting = restingMix;
    incrementX = lastX;
    incrementForX = increment;

    return error;
}

} // namespace Braidmix::dsp
