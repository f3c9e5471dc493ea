#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/PitchShiftTaps.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string pitchaShiftReadout (double control);

/**
    Pitch shifter over ±12 semitones: two crossfaded taps sweep a 40 ms window of the dry input.

    X sets the shift (an octave down at 0, none at 0.5, an octave up at 1); Y is the wet/dry mix
    (60 ms glide), so at Y = 0 the input passes untouched.
*/
struct PitchaState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "PITCHA",
        followsTempo,
        "pitch shift, -12 to +12 semitones",
        "dry/wet mix",
        "PITCH",
        "MIX",
        pitchaShiftReadout,
        readout::percent,
        "A simple pitch-shifter.\nThe X axis controls the pitch in the range -12 to +12 semitones while the Y "
        "axis controls the effect mix.",
        5,
        0,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    PitchaState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    DspDelay lineLeft { lineLength }; // the dry input; there is no feedback
    DspDelay lineRight { lineLength };
    double phaseLeft = 0.0; // shifter phases in [0, 1)
    double phaseRight = 0.0;
    double windowRight = 0.0; // shifter window in samples, gliding to 40 ms over 30 ms
    double mix = 0.0; // Y after the glide
    // The algorithm's sample rate is the record's `sampleRate`.
    double inverseSampleRate = 0.0;
    double windowLeft = 0.0;

    PitchShiftFades fades; // shared: both shifters' phases move in step

    /** The shift and phase step that X sets. */
    struct Shift
    {
        double semitones = 0.0, increment = 0.0;
    };
    Memo<Shift, 2> shift; // kept for the X and the 1 / rate it came from

    Shift shiftFor (double x) const noexcept;

    /** The shift in semitones for an X: -12 at 0, 0 at 0.5, +12 at 1. */
    static double semitonesFor (double x) noexcept;

    /** Far more than the 40 ms window needs at any host rate. */
    static constexpr int lineLength = 200000;
};

} // namespace Braidmix::dsp
