#pragma once

#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/**
    Phase shifter: six first-order allpass stages per channel, summed half and half with the dry
    signal, with the last stage's output fed back through tanh. There is no LFO: X places the
    notches (allpass coefficient 0.88 to 0.98) and the sweep comes from moving X; Y sets the
    feedback (0 to 0.97). Both glide over 60 ms.
*/
struct PhasedState : DspState
{
    PhasedState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    static constexpr int numStages = 6;

    /** One channel's allpass chain: the stages' internal values and last sample's chain output. */
    struct Channel
    {
        double w[numStages] {};
        double feedback = 0.0;

        void clear() noexcept;
        double process (double x, double a, double f) noexcept;
    };

    double smoothedX = 0.0;
    double smoothedY = 0.0;
    // The algorithm's sample rate is the working copy `sr` of the header.
    Channel right;
    Channel left;
};

} // namespace Braidmix::dsp
