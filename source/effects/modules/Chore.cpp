#include "Chore.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** The LFO rate in Hz for an X. */
    double rateFor (double x) noexcept
    {
        return 7.999 * fixNan (std::pow (x, 2.5)) + 0.001;
    }

    /** The feedback gain's target for a Y. */
    double feedbackFor (double y) noexcept { return 0.98 * y; }
} // namespace

ChoreState::ChoreState()
{
    reset (44100.0, 64);
}

void ChoreState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineLeft.clear();
    lineRight.clear();
    phase = 0.0;
    feedbackGain = 0.0;
    dampingLeft = 0.0;
    inverseSampleRate = 1.0 / sampleRate;
    dampingRight = 0.0;
    rate.forget();
}

int ChoreState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    inverseSampleRate = 1.0 / sampleRate;
    const auto k30 = slideCoefficient (sampleRate, 30.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];
        const auto x = inX[i];
        const auto y = inY[i];

        slide (feedbackGain, feedbackFor (y), k30);

        // pow(X, 2.5) gives fine control over the slow rates at the bottom of the pad.
        phase = wrapPhase (phase + rate (x, rateFor) * inverseSampleRate);
        const auto triangle = phase < 0.5 ? 2.0 * phase : 1.0 - 2.0 * (phase - 0.5);

        // Unsmoothed on purpose: the delay follows the triangle directly.
        const auto delayMs = 19.0 * triangle + 11.0;
        const auto delay = sampleRate * 0.001 * delayMs;

        const auto wetRight = lineRight.readCubic (delay);
        outR[i] = dryWet (right, wetRight, 0.5);
        dampingRight = fixDenorm (0.8 * dampingRight + 0.2 * (feedbackGain * std::tanh (wetRight)));

        const auto wetLeft = lineLeft.readCubic (delay);
        outL[i] = dryWet (left, wetLeft, 0.5);
        dampingLeft = fixDenorm (0.8 * dampingLeft + 0.2 * (feedbackGain * std::tanh (wetLeft)));

        lineRight.write (dampingRight + right);
        lineLeft.write (dampingLeft + left);
        lineLeft.step();
        lineRight.step();
    }

    return error;
}

double ChoreState::tailSeconds (const TailSettings& s) noexcept
{
    // The sweep reaches 30 ms; the 0.8 damper and the cubic read together never pass more than
    // unity, so a pass keeps at most the feedback.
    const auto pass = 0.030 + samplesToSeconds (8.0, s.sampleRate);
    return feedbackTail (feedbackFor (clampControl (s.y, 0.0, 1.0)), pass, 2.0);
}

std::string choreRateReadout (double x)
{
    return readout::hertz (rateFor (x));
}

std::string choreFeedbackReadout (double y)
{
    return readout::percent (feedbackFor (y));
}

} // namespace Braidmix::dsp
