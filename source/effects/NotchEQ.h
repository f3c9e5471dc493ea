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

    NotchEQState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
