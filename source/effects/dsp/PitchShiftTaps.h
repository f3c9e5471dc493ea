#pragma once

// The delay-line pitch shifter used by the pitch effect and inside the feedback of the pitched
// delay. Two taps read one line at window × phase and window × (phase + ½); the phase ramps
// through [0, 1) so each tap's delay sweeps across the window, which raises (phase falling, delay
// shrinking) or lowers (phase rising) the pitch. Each tap is faded by sin(π × its phase), which is
// 0 where the tap jumps from one end of the window to the other, so the jumps are never heard.

#include "BitEquality.h"
#include "DspDelay.h"
#include "DspMath.h"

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
        if (! sameBits (newPhase, phase))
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

/** Where the two taps of one sample read and how loud each is. */
struct PitchShiftReads
{
    double delay1, delay2, gain1, gain2;
};

/**
    The control half of one shifter sample, which never depends on the audio: advances `phase` by
    `increment` and glides `window` (in samples) toward `windowTarget` with coefficient
    `windowSlide`, and returns both taps' delays and fades.

    With no shift at all the second tap reads at the first tap's position but keeps its own fade,
    so an unshifted signal passes as one copy delayed by window × phase.
*/
inline PitchShiftReads pitchShiftStep (double& phase, double& window, double increment, double semitones,
                                       double windowTarget, double windowSlide, PitchShiftFades& fades) noexcept
{
    phase = wrapPhase (phase + increment);
    fades.update (phase);
    const auto phase2 = semitones == 0.0 ? phase : fades.phase2;

    slide (window, windowTarget, windowSlide);

    return { window * phase, window * phase2, fades.gain1, fades.gain2 };
}

/** The audio half: the sum of both faded taps on `line` (read before the line's write of this
    sample). */
inline double pitchShiftRead (const DspDelay& line, const PitchShiftReads& reads) noexcept
{
    return line.readLinear (reads.delay1) * reads.gain1 + line.readLinear (reads.delay2) * reads.gain2;
}

/** pitchShiftRead of two lines that step together, e.g. a stereo shifter's channels. When both
    read at the same delays (their phases and windows move in step) each delay is located once. */
inline void pitchShiftReadPair (const DspDelay& lineA, const PitchShiftReads& readsA, const DspDelay& lineB,
                                const PitchShiftReads& readsB, double& outA, double& outB) noexcept
{
    if (! sameBits (readsA.delay1, readsB.delay1) || ! sameBits (readsA.delay2, readsB.delay2))
    {
        outA = pitchShiftRead (lineA, readsA);
        outB = pitchShiftRead (lineB, readsB);
        return;
    }
    double a1, b1, a2, b2;
    DspDelay::readLinearPair (lineA, lineB, readsA.delay1, a1, b1);
    DspDelay::readLinearPair (lineA, lineB, readsA.delay2, a2, b2);
    outA = a1 * readsA.gain1 + a2 * readsA.gain2;
    outB = b1 * readsB.gain1 + b2 * readsB.gain2;
}

/** One sample of the two windowed taps on `line`: pitchShiftStep, then pitchShiftRead. */
inline double pitchShiftTaps (const DspDelay& line, double& phase, double& window, double increment, double semitones,
                              double windowTarget, double windowSlide, PitchShiftFades& fades) noexcept
{
    return pitchShiftRead (line, pitchShiftStep (phase, window, increment, semitones, windowTarget, windowSlide, fades));
}

} // namespace Braidmix::dsp
