#pragma once

#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/SvfStep.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** Overdriven input into two saturating lowpass stages in series, saturated again at the end.
    X sets the cutoff; Y raises both the resonance and the input drive. */
struct ScreamoState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "SCREAMO",
        followsTempo,
        "cutoff",
        "resonance and input drive together",
        "CUTOFF",
        "RESONANCE",
        svfCutoffReadout,
        readout::plain,
        "A resonant lowpass filter with a much more agressive sound than the regular LPF : the frequencies "
        "above the cutoff frequency are attenuated.\nThe X axis controls the cutoff frequency while the Y "
        "axis controls the resonance.",
        1,
        3,
    };

    /** High quality runs it at twice the rate (dsp/Oversampled.h). */
    static constexpr int highQualityFactor = 2;

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    double cutoff = 0.0; // smoothed, Hz, before clamping
    double resonance = 0.0; // smoothed 0.8 × Y, so the stages never reach full resonance
    SvfStage leftFirst, leftSecond, rightFirst, rightSecond;

    SvfControls controls; // remembered targets and coefficients, so settled controls cost nothing

    ScreamoState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
