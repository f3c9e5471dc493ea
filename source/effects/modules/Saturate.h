#pragma once

#include "MidShaperState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string saturateDriveReadout (double control);

/** Soft clipping of the mid signal: X drives a tanh curve (1 to 20), Y crossfades from the
    dry stereo input to the saturated mono signal. */
struct SaturateState : MidShaperState
{
    static constexpr EffectDescriptor descriptor {
        "SATURATE",
        followsTempo,
        "drive into tanh, 1 to 20",
        "dry/wet mix",
        "DRIVE",
        "MIX",
        saturateDriveReadout,
        readout::percent,
        "A regular saturation effect.\nThe X axis controls the drive amount while the Y axis controls the "
        "effect mix.",
        4,
        0,
    };

    /** High quality runs its curve at four times the rate (performHighQuality). */
    static constexpr int highQualityFactor = 4;

    /** No tail: a shaper of the input as it passes: nothing of it is kept. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    SaturateState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
    /** perform() for High quality: the curve at four times the rate (see performHighQualityShaper). */
    int performHighQuality (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
