#include "Lofi.h"

#include "effects/dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The hold period in samples for an X: 64 at 0 down to 1 at 1. */
    double periodFor (double x) noexcept
    {
        return fixNan (std::pow (1.0 - x, 1.5)) * 63.0 + 1.0;
    }

    /** Midway between ceil (f) / e and (floor (f + 0.5) − 0.5) / e: the levels sit at quarter
        steps, so even silence comes out as −0.25 / e. That offset is part of the sound. */
    inline double quantise (double x, double e) noexcept
    {
        const auto f = e * x;
        const auto u = std::ceil (f) / e;
        const auto v = (std::floor (f + 0.5) - 0.5) / e;
        return u + (v - u) * 0.5;
    }
} // namespace

LofiState::LofiState()
{
    reset (44100.0, 64);
}

void LofiState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    for (int ch = 0; ch < 2; ++ch)
    {
        counter[ch] = 0.0;
        held[ch] = 0.0;
    }
    levels.forget();
    period.forget();
}

int LofiState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // Local copies: the output stores could otherwise alias the state and force it through memory
    // on every sample.
    // Both channels' counters start together at every reset and step with the same period, so
    // they are always equal: one count serves both and is stored back into each.
    auto count = counter[0];
    auto heldL = held[0], heldR = held[1];
    auto levelCurve = levels;
    auto periodCurve = period;

    for (int i = 0; i < n; ++i)
    {
        const auto e = levelCurve (inY[i], [] (double y) { return fixNan (std::pow (y, 2.0)) * 15.0 + 1.0; });
        const auto qL = quantise (inL[i], e);
        const auto qR = quantise (inR[i], e);

        // A fractional period alternates hold lengths (10.5 gives 10 and 11 samples).
        const auto p = periodCurve (inX[i], [] (double x) { return periodFor (x); });

        if (countSample (count, p))
        {
            heldL = qL;
            heldR = qR;
        }
        outL[i] = heldL;
        outR[i] = heldR;
    }

    counter[0] = count;
    counter[1] = count;
    held[0] = heldL;
    held[1] = heldR;
    levels = levelCurve;
    period = periodCurve;

    return error;
}

double LofiState::tailSeconds (const TailSettings& s) noexcept
{
    // The last held sample stays for one hold period, 1 to 64 samples.
    const auto x = clampControl (s.x, 0.0, 1.0);
    return samplesToSeconds (std::ceil (periodFor (x)), s.sampleRate);
}

} // namespace Braidmix::dsp
