#pragma once

#include "SvfFilter.h"
#include "effects/dsp/EffectDescriptor.h"

namespace Braidmix::dsp
{

/** Resonant lowpass filter; X sets the cutoff, Y the resonance. */
struct LowpassState : SvfFilterState
{
    static constexpr EffectDescriptor descriptor {
        "LPF",
        followsTempo,
        "cutoff, 100 Hz to 11 kHz",
        "resonance",
        "CUTOFF",
        "RESONANCE",
        svfCutoffReadout,
        readout::plain,
        "A resonant lowpass filter : the frequencies above the cutoff frequency are attenuated.\nThe X axis "
        "controls the cutoff frequency while the Y axis controls the resonance.",
        1,
        0,
    };

    LowpassState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
