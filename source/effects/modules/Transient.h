#pragma once

#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readouts in the effect's own units, from the same curves as its DSP. */
std::string transientWindowReadout (double control);
std::string transientThresholdReadout (double control);

/**
    Transient gate: passes only the onsets of the input. An onset is a one-sample jump of the
    peak envelope larger than the threshold (Y: -6 dB down to -34 dB); the onset sample itself is
    silent and the following samples pass under a (1 - i/l)² window, l being 20 to 250 ms (X).
    A new onset during the window restarts it.
*/
struct TransientState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "TRANSIENT",
        followsTempo,
        "window after an onset, 20 to 250 ms",
        "onset threshold, -6 dB down to -34 dB",
        "RELEASE",
        "SENSITIVITY",
        transientWindowReadout,
        transientThresholdReadout,
        "This processor keeps only the transients of the input signal.\nThe X axis controls the envelope "
        "release time while the Y axis controls the detection sensitivity.\nThis effect works best on "
        "percussive sounds.",
        5,
        2,
    };

    /** No tail: the gate only lets the input through: silence in, silence out. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    TransientState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    enum Stage
    {
        idle = 0,
        triggered = 1,
        decaying = 2
    };

    int previousFlag = 0;
    double previousEnvelope = 0.0;
    double counter = 0.0; // samples into the window
    double envelope = 0.0;
    // The algorithm's sample rate is the record's `sampleRate`.
    int stage = idle;

    // What X and Y set, kept for the inputs they came from so settled controls cost no pow.
    Memo<double, 2> windowLength; // from X at the rate sampleRate
    Memo<double> threshold; // from Y
};

} // namespace Braidmix::dsp
