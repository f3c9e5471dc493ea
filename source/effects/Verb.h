#pragma once

#include "dsp/DspCosineTable.h"
#include "dsp/DspDelay.h"
#include "dsp/DspState.h"

#include <cstdint>

namespace Braidmix::dsp
{

/**
    VERB: a plate reverberator. The mono sum goes through a 10 ms predelay, a one-pole bandwidth
    filter and four allpass diffusers into a two-sided figure-eight tank; each side is a modulated
    allpass, a delay, a damping lowpass, a second allpass and a second delay, and feeds the other.
    The stereo wet signal is tapped from seven points of the tank per side.

    All tank and diffuser lengths are in samples and stay the same at every sample rate, so the
    room gets smaller as the rate rises. X sets the tank decay (0.01 to 0.88), Y the wet amount.
*/
struct VerbState : DspState
{
    // Sized once, at construction; later resets only clear them.
    DspDelay predelay;
    DspDelay diffuser1, diffuser2, diffuser3, diffuser4;
    DspDelay leftModAllpass, leftDelay1, leftAllpass, leftDelay2;
    DspDelay rightModAllpass, rightDelay1, rightAllpass, rightDelay2;

    DspCosineTable cosineTable;

    // The two slow LFOs (0.1 Hz and 0.07 Hz) that sweep the modulated allpasses.
    std::uint32_t leftPhase = 0;
    std::uint32_t rightPhase = 0;
    std::uint32_t leftIncrement = 0;
    std::uint32_t rightIncrement = 0;
    double leftPhaseScale = 0.0; // 4294967296 / sample rate
    double rightPhaseScale = 0.0;

    double bandwidthState = 0.0;
    double leftDamping = 0.0;
    double rightDamping = 0.0;
    double decay = 0.0; // smoothed, before the 0..1 clamp
    double wet = 0.0;   // smoothed Y

    VerbState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
