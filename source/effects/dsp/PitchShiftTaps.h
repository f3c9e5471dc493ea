#pragma once

// The delay-line pitch shifter used by the pitch effect and inside the feedback of the pitched
// delay. Two taps read one line at window × phase and window × (phase + ½); the phase ramps
// through [0, 1) so each tap's delay sweeps across the window, which raises (phase falling, delay
// shrinking) or lowers (phase rising) the pitch. Each tap is faded by sin(π × its phase), which is
// 0 where the tap jumps from one end of the window to the other, so the jumps are never heard.

#include "DspDelay.h"
#include "DspMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

/** The π of the tap windows: a truncated decimal, like twoPi. */
constexpr double pitchShiftPi = 3.1415926535898;

/**
    Phase step per sample for a shift in semitones. The read position moves by window × step per
    sample, so the pitch ratio is 1 − window × step; windowFactor is −3.795 divided by the window
    length in milliseconds, which puts an octave up close to a ratio of 2 for any window length.
*/
inline double pitchShiftIncrement (double semitones, double windowFactor, double inverseSampleRate) noexcept
{
    return (mtof ((semitones * 100.0 + 6000.0) * 0.01) - 261.625977) * windowFactor * inverseSampleRate;
}

/**
    The two tap fades for one phase, kept with the phase they were computed from. The channels of
    a shifter advance their phases identically, so the second channel (and a phase standing
    still) finds its fades here instead of calling sin again.
*/
struct PitchShiftFades
{
    PitchShiftFades() noexcept { compute (0.0); }

    /** The fades for this phase, from the cache when the phase has the same bits as last time. */
    void update (double newPhase) noexcept
    {
        if (std::bit_cast<std::uint64_t> (newPhase) != std::bit_cast<std::uint64_t> (phase))
            compute (newPhase);
    }

    double phase = 0.0; // the fields always hold the fades of this phase
    double phase2 = 0.0;
    double gain1 = 0.0;
    double gain2 = 0.0;

private:
    void compute (double newPhase) noexcept
    {
        phase = newPhase;
        gain1 = std::sin (pitchShiftPi * newPhase);
        phase2 = wrapPhase (newPhase + 0.5);
        gain2 = std::sin (pitchShiftPi * phase2);
    }
};

/**
    One sample of the two windowed taps on `line` (read before the line's write of this sample).
    Advances `phase` by `increment` and glides `window` (in samples) toward `windowTarget` with
    coefficient `windowSlide`, then returns the sum of both taps.

    With no shift at all the second tap reads at the first tap's position but keeps its own fade,
    so an unshifted signal passes as one copy delayed by window × phase.
*/
inline double pitchShiftTaps (const DspDelay& line, double& phase, double& window, double increment, double semitones,
    double windowTarget, double windowSlide, PitchShiftFades& fades) noexcept
{
    phase = wrapPhase (phase + increment);
    fades.update (phase);
    const auto phase2 = semitones == 0.0 ? phase : fades.phase2;

    slide (window, windowTarget, windowSlide);

    return line.readLinear (window * phase) * fades.gain1 + line.readLinear (window * phase2) * fades.gain2;
}

} // namespace Braidmix::dsp
