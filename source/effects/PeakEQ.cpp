/*
 * Stereo peaking boost that follows the notch's per-sample flow: X maps to a frequency, and both
 * gain and Q rise with √Y. Each channel has its own PeakingBiquad, and tanh is applied to each
 * output.
 */
#include "PeakEQ.h"

#include "dsp/DspMath.h"
#include "dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

PeakEQState::PeakEQState()
{
    reset (44100.0, 64);
}

void PeakEQState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    left.reset();
    right.reset();
}

int PeakEQState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sr, 60.0);
    const auto upper = filterUpperFrequency (sr);

    for (int i = 0; i < n; ++i)
    {
        const auto X = inputs[2][i];
        const auto Y = inputs[3][i];

        const auto f = clampControl (fixNan (std::pow (X, 2.0)) * 17920.0 + 80.0, 60.0, upper);
        // √Y so that the first part of Y's travel already lifts audibly.
        const auto s = fixNan (std::pow (Y, 0.5));
        // s = 0 passes 0.5 to peakingQ, and s = 1 passes 0.999.
        const auto q = peakingQ (s * 0.499 + 0.5);
        // Y = 0.25 gives s = 0.5 and a boost of +12 dB.
        const auto G = peakingGainFromDecibels (s * 24.0);

        outputs[0][i] = std::tanh (left.process (inputs[0][i], f, q, G, c60, sr));
        outputs[1][i] = std::tanh (right.process (inputs[1][i], f, q, G, c60, sr));
    }
    return error;
}

} // namespace Braidmix::dsp
