#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readouts in the effect's own units, from the same curves as its DSP. */
std::string choreRateReadout (double control);
std::string choreFeedbackReadout (double control);

/**
    Stereo chorus: one free-running triangle LFO sweeps a short delay (11 to 30 ms) on both
    channels; the delayed signal is fed back through tanh and a one-pole damper, and the output is
    always half dry, half delayed.

    X sets the sweep rate (0.001 to 8 Hz), Y the feedback (0 to 0.98, 30 ms glide).
*/
struct ChoreState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "CHORE",
        followsTempo,
        "sweep rate, 0.001 to 8 Hz",
        "feedback, 0 to 0.98",
        "RATE",
        "FEEDBACK",
        choreRateReadout,
        choreFeedbackReadout,
        "A chorus effect.\nThe X axis controls the modulation rate while the Y axis controls the feedback.",
        3,
        0,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    ChoreState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    DspDelay lineLeft { lineLength };
    DspDelay lineRight { lineLength };
    double phase = 0.0; // LFO phase in [0, 1)
    double feedbackGain = 0.0; // 0.98 × Y after the glide
    double dampingLeft = 0.0; // one-pole lowpass in the left feedback path
    double inverseSampleRate = 0.0;
    double dampingRight = 0.0;
    // The algorithm's sample rate is the record's `sampleRate`.

    /** The LFO rate, kept with the X it came from so a settled X costs no pow. */
    Memo<double> rate; // rateFor (X), kept for the last X

    /** Both lines are sized once for the longest sweep at any host rate. */
    static constexpr int lineLength = 200000;
};

} // namespace Braidmix::dsp
