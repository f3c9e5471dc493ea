#pragma once

#include "dsp/DspState.h"
#include "dsp/PeakingBiquad.h"

namespace Braidmix::dsp
{

/** Peaking boost: X sets the centre, Y raises the gain (0 to +24 dB) and narrows the band. */
struct PeakEQState : DspState
{
    PeakingBiquad left, right;

    // What the controls leave unchanged is not recomputed: the targets of the last X and Y, the
    // resting glides, and the coefficients of the last smoothed values (shared, since both
    // channels' are equal).
    PeakingControls controls;
    Memo<PeakingCoefficients, 3> coefficients;

    PeakEQState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
