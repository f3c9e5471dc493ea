#pragma once

#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/PeakingBiquad.h"

namespace Braidmix::dsp
{

/** Peaking cut: X sets the centre; Y = 0 cuts 24 dB over a narrow band, Y = 1 leaves the
    signal flat over a wide one. */
struct NotchEQState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "NOTCH EQ",
        followsTempo,
        "centre frequency, 80 Hz to 18 kHz",
        "depth and width: -24 dB over a narrow band at 0, flat over a wide one at 1",
        "A classic single band Equalizer notch filter. This effect attenuates the amplitude at the cutoff "
        "frequency.\nThe X axis controls the cutoff frequency of the filter and the Y axis controls the gain "
        "and Q at the cutoff frequency (lower values attenuate the amplitude).",
        0,
        3,
    };

    PeakingBiquad left, right;

    // What the controls leave unchanged is not recomputed: the targets of the last X and Y, the
    // resting glides, and the coefficients of the last smoothed values (shared, since both
    // channels' are equal).
    PeakingControls controls;
    Memo<PeakingCoefficients, 3> coefficients;

    NotchEQState();
    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): both channels glide and compute their coefficients on their
        own, every sample; perform() glides once for both and remembers what settled controls
        leave unchanged, and matches this bit for bit. */
    int performReference (double* const inputs[4], double* const outputs[2], int n);

    /** The clamped bandwidth factor and linear gain for a Y. */
    static void qAndGainFromY (double Y, double& q, double& gain) noexcept;
};

} // namespace Braidmix::dsp
