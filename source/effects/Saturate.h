#pragma once

#include "MidShaperState.h"

namespace Braidmix::dsp
{

/** Soft clipping of the mid signal: X drives a tanh curve (1 to 20), Y crossfades from the
    dry stereo input to the saturated mono signal. */
struct SaturateState : MidShaperState
{
    SaturateState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
