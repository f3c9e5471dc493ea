#include "Resynth.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** One resonator step; its histories are kept exactly as computed. */
    inline double resonate (ResynthState::Resonator& s, double x, double r, double c) noexcept
    {
        const auto y = 2.0 * r * c * s.y1 - r * r * s.y2 + (1.0 - r) * (x - r * s.x2);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }
} // namespace

ResynthState::ResynthState()
{
    line.reset (lineSize);
    reset (44100.0, 64);
}

void ResynthState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    line.reset (lineSize);
    smoothedX = 0.0;
    fundamental = 0.0;
    spacing = 0.0;
    for (int k = 0; k < numHarmonics; ++k)
    {
        first[k] = {};
        second[k] = {};
    }
}

int ResynthState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto k20 = slideCoefficient (sr, 20.0);
    const auto w = twoPi / sr;

    const auto* inL = inputs[0];
    const auto* inR = inputs[1];
    const auto* inX = inputs[2];
    const auto* inY = inputs[3];
    auto* outL = outputs[0];
    auto* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        const auto x = inX[i];
        const auto y = inY[i];

        slide (smoothedX, x, k20);
        const auto e = fixNan (std::pow (1.0 - smoothedX, 1.0));
        const auto resonance = 89.0 * e + 10.0;
        const auto gain = 8.0 * e + 2.0;

        // The fundamental follows the raw X: the 20 ms glide is its only smoothing.
        slide (fundamental, mtof (23.0 * fixNan (x) + 36.0), k20);

        slide (spacing, sr * 0.001 * (399.0 * fixNan (std::pow (y, 2.0)) + 1.0), k20);
        const auto interval = clampControl (spacing, 1.0, 50000.0);

        double taps[numHarmonics];
        for (int k = 0; k < numHarmonics; ++k)
            taps[k] = line.readLinear (static_cast<double> (k + 1) * interval);

        auto sum = 0.0;
        for (int k = 0; k < numHarmonics; ++k)
        {
            const auto fk = static_cast<double> (k + 1) * fundamental;
            const auto r = std::exp (-(fk / resonance) * w);
            const auto c = std::cos (fk * w);
            const auto y1 = resonate (first[k], taps[k], r, c);
            const auto y2 = resonate (second[k], y1, r, c);
            sum = k == 0 ? y2 : sum + y2;
        }

        const auto out = std::tanh (gain * sum);
        outL[i] = out;
        outR[i] = out;

        line.write (0.5 * (inL[i] + inR[i]));
        line.step();
    }

    return error;
}

} // namespace Braidmix::dsp
