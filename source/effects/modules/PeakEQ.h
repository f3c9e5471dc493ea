#pragma once

#include "PeakingEqualiserState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string peakEqBoostReadout (double control);

/** Peaking boost: X sets the centre, Y raises the gain (0 to +24 dB) and narrows the band. */
struct PeakEQState : PeakingEqualiserState<PeakEQState>
{
    static constexpr EffectDescriptor descriptor {
        "PEAK EQ",
        followsTempo,
        "centre frequency, 80 Hz to 18 kHz",
        "gain (0 to +24 dB), narrowing the band as it rises",
        "FREQUENCY",
        "BOOST",
        peakingFrequencyReadout,
        peakEqBoostReadout,
        "A classic single band Equalizer peak filter. This effect boosts the amplitude at the cutoff "
        "frequency.\nThe X axis controls the cutoff frequency of the filter and the Y axis controls the peak "
        "gain and Q at the cutoff frequency.",
        0,
        2,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    /** The clamped bandwidth factor and linear gain for a Y. */
    static void qAndGainFromY (double Y, double& q, double& gain) noexcept;
};

// Compiled once, in PeakEQ.cpp beside the curve it calls.
extern template struct PeakingEqualiserState<PeakEQState>;

} // namespace Braidmix::dsp
