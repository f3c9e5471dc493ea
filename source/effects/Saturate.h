#pragma once

#include "dsp/ControlMemo.h"
#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/** Soft clipping of the mid signal: X drives a tanh curve (1 to 20), Y crossfades from the
    dry stereo input to the saturated mono signal. */
struct SaturateState : DspState
{
    double mix = 0.0;   // smoothed Y
    double drive = 0.0; // smoothed, targets 1..20

    // Settled controls cost nothing: the drive curve remembers its last X, and the glides stop
    // stepping once they rest (see slideUntilResting).
    ControlMemo driveTarget;
    double mixResting = notYetComputed, driveResting = notYetComputed;

    SaturateState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
