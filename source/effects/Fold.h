#pragma once

#include "MidShaperState.h"

namespace Braidmix::dsp
{

/** Sine foldover of the mid signal: X drives the sine (1 to 40) so louder input folds over
    more often, Y crossfades from the dry stereo input to the folded mono signal. */
struct FoldState : MidShaperState
{
    FoldState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
