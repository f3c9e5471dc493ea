#pragma once

#include "MidShaperState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string foldDriveReadout (double control);

/** Sine foldover of the mid signal: X drives the sine (1 to 40) so louder input folds over
    more often, Y crossfades from the dry stereo input to the folded mono signal. */
struct FoldState : MidShaperState
{
    static constexpr EffectDescriptor descriptor {
        "FOLD",
        followsTempo,
        "drive into the sine fold, 1 to 40",
        "dry/wet mix",
        "DRIVE",
        "MIX",
        foldDriveReadout,
        readout::percent,
        "A foldover distortion.\nThe X axis controls the drive amount while the Y axis controls the effect "
        "mix.",
        4,
        1,
    };

    /** High quality runs its curve at four times the rate (performHighQuality). */
    static constexpr int highQualityFactor = 4;

    /** No tail: a shaper of the input as it passes: nothing of it is kept. */
    static double tailSeconds (const TailSettings&) noexcept { return 0.0; }

    FoldState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
    /** perform() for High quality: the curve at four times the rate (see performHighQualityShaper). */
    int performHighQuality (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
