#pragma once

#include "SvfFilter.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** Resonant bandpass filter; X sets the cutoff, Y the resonance. */
struct BandpassState : SvfFilterState
{
    static constexpr EffectDescriptor descriptor {
        "BPF",
        followsTempo,
        "centre frequency, 100 Hz to 11 kHz",
        "resonance",
        "CUTOFF",
        "RESONANCE",
        svfCutoffReadout,
        readout::plain,
        "A resonant bandpass filter : it emphasizes the frequencies around the cutoff frequency while lowering "
        "the others.\nThe X axis controls the cutoff frequency while the Y axis controls the resonance.",
        1,
        2,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    BandpassState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
