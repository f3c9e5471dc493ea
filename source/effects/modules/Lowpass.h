#pragma once

#include "SvfFilter.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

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

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    LowpassState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
