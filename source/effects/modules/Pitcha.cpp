/*
 * Runs a stereo pitch shifter. On each sample, X sets a shift in semitones and a phase step, which
 * the memo keeps until X or the inverse sample rate changes. Each channel reads two crossfaded
 * taps from its own delay line of dry input and blends them with the dry signal by the glided Y.
 * Both channels use the same increment and share one fades record, so their phases move in step.
 * The input is written into the lines only after both taps have been read for that sample.
 */
#include "Pitcha.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

PitchaState::PitchaState()
{
    reset (44100.0, 64);
}

void PitchaState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.clear();
    lineRight.clear();
    phaseLeft = 0.0;
    phaseRight = 0.0;
    windowRight = 0.0;
    mix = 0.0;
    inverseSampleRate = 1.0 / sampleRate;
    windowLeft = 0.0;

    fades = {};
    shift.forget();
}

double PitchaState::semitonesFor (double x) noexcept
{
    // For example, X = 0.75 gives 24 × 0.75 − 12 = 6 semitones. X in 0..1 spans only ±12, so the
    // ±48 clamp acts only on out-of-range X.
    return clampControl (24.0 * fixNan (x) - 12.0, -48.0, 48.0);
}

PitchaState::Shift PitchaState::shiftFor (double x) const noexcept
{
    Shift s;
    s.semitones = semitonesFor (x);
    // −0.094875 is −3.795 divided by the 40 ms window.
    s.increment = pitchShiftIncrement (s.semitones, -0.094875, inverseSampleRate);
    return s;
}

int PitchaState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    // Refreshed every block, so that shiftFor and the shift memo's key both follow the current
    // sampleRate.
    inverseSampleRate = 1.0 / sampleRate;
    const auto k60 = slideCoefficient (sampleRate, 60.0);
    const auto k30 = slideCoefficient (sampleRate, 30.0);
    const auto windowTarget = sampleRate * 0.001 * 40.0;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];

        slide (mix, inY[i], k60);

        const auto x = inX[i];
        // The memo key pairs X with the inverse rate. A held X at a steady rate therefore skips
        // pitchShiftIncrement and reuses the stored shift.
        const auto& s = shift.get ({ x, inverseSampleRate }, [&] { return shiftFor (x); });
        const auto semitones = s.semitones;
        const auto increment = s.increment;

        const auto wetRight =
            pitchShiftTaps (lineRight, phaseRight, windowRight, increment, semitones, windowTarget, k30, fades);
        outR[i] = dryWet (right, wetRight, mix);

        const auto wetLeft = pitchShiftTaps (lineLeft, phaseLeft, windowLeft, increment, semitones, windowTarget, k30, fades);
        outL[i] = dryWet (left, wetLeft, mix);

        lineRight.write (right);
        lineLeft.write (left);
        lineLeft.step();
        lineRight.step();
    }

    return error;
}

double PitchaState::tailSeconds (const TailSettings&) noexcept
{
    // No feedback: the taps read at most one 40 ms window back.
    return 0.040;
}

std::string pitchaShiftReadout (double x)
{
    return readout::semitones (PitchaState::semitonesFor (x));
}

} // namespace Braidmix::dsp
