#pragma once

#include "dsp/DspState.h"
#include "dsp/PeakingBiquad.h"

namespace Braidmix::dsp
{

/** Peaking cut: X sets the centre; Y = 0 cuts 24 dB over a narrow band, Y = 1 leaves the
    signal flat over a wide one. */
struct NotchEQState : DspState
{
    PeakingBiquad left, right;

    // What the controls leave unchanged is not recomputed: the targets of the last X and Y, the
    // resting glides, and the coefficients of the last smoothed values (shared, since both
    // channels' are equal).
    PeakingControls controls;
    Memo<PeakingCoefficients, 3> coefficients;

    NotchEQState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
