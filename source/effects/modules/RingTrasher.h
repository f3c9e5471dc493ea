#pragma once

#include "effects/dsp/DspCosineTable.h"
#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"
#include "effects/dsp/OscillatorPitch.h"

namespace Braidmix::dsp
{

/** A sine-shaped input, sin (20 x), ring-modulated by a cosine whose phase runs through a
    rising-then-falling triangle: X sets the pitch (notes 36..107, instant), Y the dry/wet mix. */
struct RingTrasherState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "RING TRASHER",
        followsTempo,
        "oscillator pitch, notes 36 to 107",
        "dry/wet mix",
        "PITCH",
        "MIX",
        oscillatorFrequencyReadout,
        readout::percent,
        "A nasty saturated ring-modulator based on a phase distortion oscillator.\nThe X axis controls the "
        "oscillator frequency while the Y axis controls the effect depth.",
        4,
        2,
    };

    /** No tail: a modulation of the input as it passes: nothing of it is kept. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    double phasor = 0.0; // in [0, 1)
    double duty = 0.0; // smoothed, glides from 0 toward 0.98 after every reset
    double mix = 0.0; // smoothed Y
    double inverseSampleRate = 0.0; // 1 / sample rate
    DspCosineTable table; // filled once, at construction

    // Settled controls cost nothing: the phasor's step (frequency / sample rate) is kept for the
    // last X, and the mix and duty glides stop stepping once they rest.
    Memo<double> phasorStep;
    double mixResting = notYetComputed, dutyResting = notYetComputed;

    RingTrasherState();

    void reset (double newSampleRate, int newVectorSize);
    /** High quality runs it at four times the rate (dsp/Oversampled.h): sin (20 x) is a fold. */
    static constexpr int highQualityFactor = 4;

    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
