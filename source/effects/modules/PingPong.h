#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/TempoDivisions.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string pingPongFeedbackReadout (double control);

/**
    Tempo-synced delay whose echoes bounce between the sides: the mono input enters line A
    (heard on the left), line A feeds line B (heard on the right) and line B feeds line A again.
    Each pass is darkened by two one-pole stages and folded back into −1..1.

    X picks the delay from 1/64 beat to 4 beats; Y raises the wet mix (0.1 to 0.6) and the
    feedback (0.3 to 0.98) together. Both glide over 60 ms.
*/
struct PingPongState : TempoDspState
{
    static constexpr EffectDescriptor descriptor {
        "PING-PONG",
        followsTempo,
        "delay time, 1/64 beat to 4 beats",
        "wet mix (0.1 to 0.6) and feedback (0.3 to 0.98) together",
        "TIME",
        "FEEDBACK",
        tempoDivisionReadout,
        pingPongFeedbackReadout,
        "A tempo-synced ping pong delay.\nThe X axis controls the delay time while the Y axis controls the "
        "effect depth.",
        2,
        0,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    PingPongState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    DspDelay lineA { lineLength }; // input and the echoes of line B; heard on the left
    DspDelay lineB { lineLength }; // the echoes of line A; heard on the right
    // `tempo` lives in TempoDspState; reset() puts it back to 120.
    double filterBToA1 = 0.0; // the two one-pole stages on the way from line B into line A
    double filterBToA2 = 0.0;
    double filterAToB1 = 0.0; // the first stage on the way from line A into line B
    double smoothedY = 0.0;
    // The algorithm's sample rate is the record's `sampleRate`.
    double filterAToB2 = 0.0;
    double delayTime = 0.0; // both lines' delay in samples, after a 60 ms glide

    /** Four beats at 20 BPM ask for 12 s; longer delays are clamped to about 9 s at 44100 Hz. */
    static constexpr int lineLength = 400000;

private:
    TempoDivisions divisions;
};

} // namespace Braidmix::dsp
