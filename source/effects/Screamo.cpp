/*
 * Distorts each channel with a pre-drive tanh, then passes it through two state-variable filter
 * stages in series and a final tanh. Cutoff follows X and resonance follows Y, both gliding. Drive
 * follows Y directly. Both channels share one set of coefficients per sample, but each keeps its
 * own pair of stages, which reset clears.
 */
#include "Screamo.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    // The second stage filters the first stage's lowpass. The output is tanh of the second stage's
    // lowpass plus bandpass.
    double screamChannel (double x, double drive, const SvfCoefficients& c, SvfStage& first, SvfStage& second)
    {
        const auto u = std::tanh (drive * x);
        const auto a = first.step (u, c);
        const auto b = second.step (a.lp, c);
        return std::tanh (b.lp + b.bp);
    }
} // namespace

ScreamoState::ScreamoState()
{
    reset (44100.0, 64);
}

void ScreamoState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    cutoff = 0.0;
    resonance = 0.0;
    leftFirst.reset();
    leftSecond.reset();
    rightFirst.reset();
    rightSecond.reset();
}

int ScreamoState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c120 = slideCoefficient (sr, 120.0);
    const auto upper = filterUpperFrequency (sr);

    for (int i = 0; i < n; ++i)
    {
        const auto inL = inputs[0][i];
        const auto inR = inputs[1][i];
        const auto X = inputs[2][i];
        const auto Y = inputs[3][i];

        // X = 0.5 glides the cutoff toward 0.25·10900 + 100 = 2825 Hz. Resonance glides toward
        // 0.8·Y.
        slide (cutoff, fixNan (std::pow (X, 2.0)) * 10900.0 + 100.0, c120);
        slide (resonance, fixNan (std::pow (Y, 1.0)) * 0.8, c120);
        // The drive follows Y at once, unsmoothed: a sequenced Y punches in hard.
        const auto k = 3.0 * Y + 1.0;

        const auto c = svfCoefficients (cutoff, resonance, sr, upper);
        outputs[0][i] = screamChannel (inL, k, c, leftFirst, leftSecond);
        outputs[1][i] = screamChannel (inR, k, c, rightFirst, rightSecond);
    }
    return error;
}

} // namespace Braidmix::dsp
