#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readouts in the effect's own units, from the same curves as its DSP. */
std::string metalizerTimeReadout (double control);
std::string metalizerDriveReadout (double control);

/**
    A very short stereo comb (1 to 40 ms) whose feedback is saturated by tanh and damped by a
    one-pole lowpass: metallic ringing on anything fed through it. Always half dry, half delayed.

    X sets the comb's length (30 ms glide) and opens the damping; Y drives the feedback from 0.6
    to 1.0, so the comb rings longest at the top of the pad and still stays bounded.
*/
struct DampMetalState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "METALIZER",
        followsTempo,
        "comb length, 1 to 40 ms, and the damping",
        "feedback drive, 0.6 to 1.0",
        "TIME",
        "FEEDBACK",
        metalizerTimeReadout,
        metalizerDriveReadout,
        "A metalizer effect with feedback damping.\nThe X axis controls the delay time while the Y axis "
        "controls the effect depth.",
        2,
        1,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    DampMetalState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): the plain in-order loop, which the chunked perform() matches
        bit for bit (see dsp/Chunks.h). */
    int performReference (double* const inputs[4], double* const outputs[2], int n);

    DspDelay lineLeft { lineLength };
    DspDelay lineRight { lineLength };
    double smoothedX = 0.0;
    double dampingLeft = 0.0; // one-pole lowpass in the left feedback path
    // The algorithm's sample rate is the record's `sampleRate`.
    double dampingRight = 0.0;
    double delayTime = 0.0; // both lines' delay in samples, after a 30 ms glide
    // The targets the two glides rest at (a NaN while they move), see slideUntilResting.
    double smoothedXRest = 0.0;
    double delayTimeRest = 0.0;

    /** Room for the 40 ms comb up to host rates far above any in use. */
    static constexpr int lineLength = 192000;
};

} // namespace Braidmix::dsp
