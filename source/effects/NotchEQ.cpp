/*
 * Stereo peaking cut: each sample maps X to a centre frequency and Y to a cut depth and Q. Each
 * channel runs through its own PeakingBiquad with the same controls, and tanh bounds the result.
 */
#include "NotchEQ.h"

#include "dsp/DspMath.h"
#include "dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

NotchEQState::NotchEQState()
{
    reset (44100.0, 64);
}

void NotchEQState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    left.reset();
    right.reset();
}

int NotchEQState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c60 = slideCoefficient (sr, 60.0);
    const auto upper = filterUpperFrequency (sr);

    for (int i = 0; i < n; ++i)
    {
        const auto X = inputs[2][i];
        const auto Y = inputs[3][i];

        // X = 0 gives 80 Hz and X = 1 gives 18000 Hz, held between 60 Hz and filterUpperFrequency
        // (sr).
        const auto f = clampControl (fixNan (std::pow (X, 2.0)) * 17920.0 + 80.0, 60.0, upper);
        // Y = 0.25 gives √0.25 × 24 − 24 = −12 dB.
        const auto gainDb = fixNan (std::pow (Y, 0.5)) * 24.0 - 24.0;
        // The band widens (q from 0.9 down to 0.5) as the cut fades out.
        const auto q = peakingQ (fixNan (std::pow (1.0 - Y, 0.5)) * 0.4 + 0.5);
        const auto G = peakingGainFromDecibels (gainDb);

        outputs[0][i] = std::tanh (left.process (inputs[0][i], f, q, G, c60, sr));
        outputs[1][i] = std::tanh (right.process (inputs[1][i], f, q, G, c60, sr));
    }
    return error;
}

} // namespace Braidmix::dsp
