#pragma once

#include "SvfFilter.h"

namespace Braidmix::dsp
{

/** Resonant bandpass filter; X sets the cutoff, Y the resonance. */
struct BandpassState : SvfFilterState
{
    BandpassState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
