#pragma once

#include "PeakingEqualiserState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string notchEqGainReadout (double control);

/** Peaking cut: X sets the centre; Y = 0 cuts 24 dB over a narrow band, Y = 1 leaves the
    signal flat over a wide one. */
struct NotchEQState : PeakingEqualiserState<NotchEQState>
{
    static constexpr EffectDescriptor descriptor {
        "NOTCH EQ",
        followsTempo,
        "centre frequency, 80 Hz to 18 kHz",
        "depth and width: -24 dB over a narrow band at 0, flat over a wide one at 1",
        "FREQUENCY",
        "GAIN",
        peakingFrequencyReadout,
        notchEqGainReadout,
        "A classic single band Equalizer notch filter. This effect attenuates the amplitude at the cutoff "
        "frequency.\nThe X axis controls the cutoff frequency of the filter and the Y axis controls the gain "
        "and Q at the cutoff frequency (lower values attenuate the amplitude).",
        0,
        3,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    /** The clamped bandwidth factor and linear gain for a Y. */
    static void qAndGainFromY (double Y, double& q, double& gain) noexcept;
};

// Compiled once, in NotchEQ.cpp beside the curve it calls.
extern template struct PeakingEqualiserState<NotchEQState>;

} // namespace Braidmix::dsp
