#pragma once

#include "dsp/Glide.h"
#include "dsp/Memo.h"
#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/** Bit crushing and sample-rate reduction with no smoothing: Y sets 1..16 quantisation levels
    per unit, X a sample-and-hold period of 64..1 samples. */
struct LofiState : DspState
{
    double counter[2] = {0.0, 0.0}; // per channel: samples since the last capture
    double held[2] = {0.0, 0.0};    // per channel: the value being output

    // The level count and the hold period are curves of Y and X alone, kept for the last values.
    Memo<double> levels, period;

    LofiState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
