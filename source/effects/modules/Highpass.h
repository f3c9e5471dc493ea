#pragma once

#include "SvfFilter.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** Resonant highpass filter; X sets the cutoff, Y the resonance. */
struct HighpassState : SvfFilterState
{
    static constexpr EffectDescriptor descriptor {
        "HPF",
        followsTempo,
        "cutoff, 100 Hz to 11 kHz",
        "resonance",
        "CUTOFF",
        "RESONANCE",
        svfCutoffReadout,
        readout::plain,
        "A resonant highpass filter : the frequencies below the cutoff frequency are attenuated.\nThe X axis "
        "controls the cutoff frequency while the Y axis controls the resonance.",
        1,
        1,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    HighpassState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
