#pragma once

#include "dsp/ControlMemo.h"
#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/** Sine foldover of the mid signal: X drives the sine (1 to 40) so louder input folds over
    more often, Y crossfades from the dry stereo input to the folded mono signal. */
struct FoldState : DspState
{
    double mix = 0.0;   // smoothed Y
    double drive = 0.0; // smoothed, targets 1..40

    // Settled controls cost nothing: the drive curve remembers its last X, and the glides stop
    // stepping once they rest (see slideUntilResting).
    ControlMemo driveTarget;
    double mixResting = notYetComputed, driveResting = notYetComputed;

    FoldState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
