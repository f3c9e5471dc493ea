#pragma once

#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** Bit crushing and sample-rate reduction with no smoothing: Y sets 1..16 quantisation levels
    per unit, X a sample-and-hold period of 64..1 samples. */
struct LofiState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "LOFI",
        followsTempo,
        "sample-and-hold period, 64 down to 1 samples",
        "quantisation, 1 to 16 levels per unit",
        "RATE",
        "BITS",
        readout::plain,
        readout::plain,
        "This processor applies bit crushing and samplerate reduction to the signal.\nThe X axis controls the "
        "samplerate reduction amount while the Y axis controls the bit depth.",
        4,
        3,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    double counter[2] = { 0.0, 0.0 }; // per channel: samples since the last capture
    double held[2] = { 0.0, 0.0 }; // per channel: the value being output

    // The level count and the hold period are curves of Y and X alone, kept for the last values.
    Memo<double> levels, period;

    LofiState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
