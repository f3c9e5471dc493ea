#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/PitchShiftTaps.h"
#include "effects/dsp/TempoDivisions.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string botDelayFeedbackReadout (double control);

/**
    Tempo-synced stereo delay whose echoes climb in pitch: each repeat passes through a two-tap
    pitch shifter and a tanh saturator before it is mixed back with the input. The output is
    always half dry, half delayed.

    X picks the delay from 1/64 beat to 4 beats (20 ms glide). Y raises feedback (0.3 to 0.8) and
    the shift per repeat (0 to +24 semitones) together, and shortens the shifter's window from
    200 ms to 60 ms.
*/
struct BotDelayState : TempoDspState
{
    static constexpr EffectDescriptor descriptor {
        "BOT DELAY",
        followsTempo,
        "delay time, 1/64 beat to 4 beats",
        "feedback (0.3 to 0.8) and pitch shift per repeat (0 to +24 semitones) together",
        "TIME",
        "FEEDBACK",
        tempoDivisionReadout,
        botDelayFeedbackReadout,
        "A tempo-synced delay with a some pitch-shifting in the feedback path.\nThe X axis controls the delay "
        "time while the Y axis controls the effect depth.",
        2,
        2,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    BotDelayState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): the plain in-order loop, which the chunked perform() matches
        bit for bit (see dsp/Chunks.h). */
    int performReference (double* const inputs[4], double* const outputs[2], int n);

    DspDelay mainLineLeft { mainLineLength }; // input plus pitched feedback; the echoes are read here
    DspDelay pitchLineRight { pitchLineLength }; // echoes × feedback gain, read by the right shifter
    DspDelay pitchLineLeft { pitchLineLength };
    DspDelay mainLineRight { mainLineLength };
    double phaseLeft = 0.0; // shifter phases in [0, 1)
    double phaseRight = 0.0;
    double windowLeft = 0.0; // shifter window in samples, after a 30 ms glide
    // The algorithm's sample rate is the record's `sampleRate`; `tempo` lives in
    // TempoDspState and reset() puts it back to 120.
    double delayTime = 0.0; // main lines' delay in samples, after a 20 ms glide
    double delayTimeRest = 0.0; // the target that glide rests at (a NaN while it moves)
    double inverseSampleRate = 0.0;
    double windowRight = 0.0;

    /** Four beats at 20 BPM ask for 12 s; longer delays are clamped to about 9 s at 44100 Hz. */
    static constexpr int mainLineLength = 400000;
    /** The shifters read at most one 200 ms window back. */
    static constexpr int pitchLineLength = 200000;

private:
    TempoDivisions divisions;
    PitchShiftFades fades; // shared: both shifters' phases move in step

    /** What Y sets. */
    struct FromY
    {
        double feedback = 0.0, semitones = 0.0, increment = 0.0, windowTarget = 0.0;
    };
    Memo<FromY, 2> fromY; // kept for the Y and rate it came from, so a settled Y costs no pow or exp

    FromY settingsFor (double y) const noexcept;
};

} // namespace Braidmix::dsp
