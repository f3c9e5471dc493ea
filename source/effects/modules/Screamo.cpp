#include "Screamo.h"

#include "effects/dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    inline double screamChannel (double x, double drive, const SvfCoefficients& c, SvfStage& first, SvfStage& second) noexcept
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
    controls.reset();
}

int ScreamoState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto c120 = slideCoefficient (sampleRate, 120.0);
    const auto upper = filterUpperFrequency (sampleRate);

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    auto smoothedCutoff = cutoff;
    auto smoothedResonance = resonance;
    auto ctl = controls;
    auto firstL = leftFirst;
    auto secondL = leftSecond;
    auto firstR = rightFirst;
    auto secondR = rightSecond;
    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto Y = inY[i];
        const auto& c = ctl.update (inX[i], Y, smoothedCutoff, smoothedResonance, c120, sampleRate, upper, [] (double y) {
            return fixNan (std::pow (y, 1.0)) * 0.8;
        });
        // The drive follows Y at once, unsmoothed: a sequenced Y punches in hard.
        const auto k = 3.0 * Y + 1.0;

        outL[i] = screamChannel (inL[i], k, c, firstL, secondL);
        outR[i] = screamChannel (inR[i], k, c, firstR, secondR);
    }

    cutoff = smoothedCutoff;
    resonance = smoothedResonance;
    controls = ctl;
    leftFirst = firstL;
    leftSecond = secondL;
    rightFirst = firstR;
    rightSecond = secondR;
    return error;
}

double ScreamoState::tailSeconds (const TailSettings& s) noexcept
{
    // Two stages in series: the second rings on what the first still gives out.
    return 2.0 * svfTail (s.x, s.y * 0.8, s.sampleRate);
}

} // namespace Braidmix::dsp
