#include "Lofi.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** Midway between ceil (f) / e and (floor (f + 0.5) − 0.5) / e: the levels sit at quarter
        steps, so even silence comes out as −0.25 / e. That offset is part of the sound. */
    double quantise (double x, double e) noexcept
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
}

int LofiState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto* inX = inputs[2];
    const auto* inY = inputs[3];

    for (int i = 0; i < n; ++i)
    {
        const auto e = fixNan (std::pow (inY[i], 2.0)) * 15.0 + 1.0;
        const double q[2] = {quantise (inputs[0][i], e), quantise (inputs[1][i], e)};

        // A fractional period alternates hold lengths (10.5 gives 10 and 11 samples).
        const auto p = fixNan (std::pow (1.0 - inX[i], 1.5)) * 63.0 + 1.0;

        for (int ch = 0; ch < 2; ++ch)
        {
            if (countSample (counter[ch], p))
                held[ch] = q[ch];
            outputs[ch][i] = held[ch];
        }
    }

    return error;
}

} // namespace Braidmix::dsp
