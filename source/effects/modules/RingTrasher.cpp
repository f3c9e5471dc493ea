#include "RingTrasher.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/OscillatorPitch.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The duty the triangle settles at: a fast rise and a short fall, which is what gives the
        oscillator its torn, buzzy edge. */
    constexpr double settledDuty = 0.98;
} // namespace

RingTrasherState::RingTrasherState()
{
    reset (44100.0, 64);
}

void RingTrasherState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    phasor = 0.0;
    duty = 0.0;
    mix = 0.0;
    inverseSampleRate = 1.0 / sampleRate;
    phasorStep.forget();
    mixResting = notYetComputed;
    dutyResting = notYetComputed;
}

int RingTrasherState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto phase = phasor;
    auto smoothedMix = mix;
    auto smoothedDuty = duty;
    auto restingMix = mixResting;
    auto restingDuty = dutyResting;
    auto step = phasorStep;
    const auto secondsPerSample = inverseSampleRate;

    for (int i = 0; i < n; ++i)
    {
        slideUntilResting (smoothedMix, inY[i], c60, restingMix);
        const auto advance = step (inX[i], [secondsPerSample] (double x) { return oscillatorFrequency (x) * secondsPerSample; });
        phase = wrapPhase (phase + advance);
        slideUntilResting (smoothedDuty, settledDuty, c60, restingDuty);

        const auto v = triangleShape (phase, smoothedDuty);
        const auto m = table.lookup (DspCosineTable::toPhase (v));

        const auto l = inL[i];
        const auto r = inR[i];
        outL[i] = dryWet (l, std::sin (20.0 * l) * m, smoothedMix);
        outR[i] = dryWet (r, std::sin (20.0 * r) * m, smoothedMix);
    }

    phasor = phase;
    mix = smoothedMix;
    duty = smoothedDuty;
    mixResting = restingMix;
    dutyResting = restingDuty;
    phasorStep = step;

    return error;
}

} // namespace Braidmix::dsp
