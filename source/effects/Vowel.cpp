#include "Vowel.h"

#include "dsp/DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** One sample of a 0 dB-peak band-pass; the coefficients are shared by both channels. */
    inline double bandPass (VowelState::Formant& s, double x, double a, double alpha, double cosW) noexcept
    {
        const auto y = a * alpha * x - a * alpha * s.x2 + 2.0 * a * cosW * s.y1 - a * (1.0 - alpha) * s.y2;
        s.x2 = s.x1;
        s.x1 = fixDenorm (x);
        s.y2 = s.y1;
        s.y1 = fixDenorm (y);
        return y;
    }
} // namespace

VowelState::VowelState()
{
    reset (44100.0, 64);
}

void VowelState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    smoothedY = 0.0;
    for (int f = 0; f < numFormants; ++f)
    {
        left[f] = {};
        right[f] = {};
    }
}

int VowelState::vowelFor (double x) noexcept
{
    // fixNan keeps a NaN or infinite X on vowel 1 instead of an undefined table index.
    return static_cast<int> (clampControl (std::round (4.0 * fixNan (x) + 1.0), 1.0, 5.0));
}

int VowelState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (!beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sr, 60.0);

    const auto* inL = inputs[0];
    const auto* inR = inputs[1];
    const auto* inX = inputs[2];
    const auto* inY = inputs[3];
    auto* outL = outputs[0];
    auto* outR = outputs[1];

    for (int i = 0; i < n; ++i)
    {
        slide (smoothedY, inY[i], k60);
        const auto q = clampControl (smoothedY, 0.0, 1.0);

        const auto* centres = formantHz[vowelFor (inX[i]) - 1];

        const auto resonance = std::fmax (1.0e-6, 8.0 * fixNan (std::pow (q, 1.0)) + 2.0);
        const auto drive = 2.0 * q + 1.0;

        double formantL[numFormants], formantR[numFormants];
        for (int f = 0; f < numFormants; ++f)
        {
            const auto w = twoPi * centres[f] / sr;
            const auto alpha = std::sin (w) * 0.5 / resonance;
            const auto a = 1.0 / (1.0 + alpha);
            const auto cosW = std::cos (w);

            formantL[f] = bandPass (left[f], inL[i], a, alpha, cosW);
            formantR[f] = bandPass (right[f], inR[i], a, alpha, cosW);
        }
        const auto sumL = formantL[0] + formantL[1] + formantL[2];
        const auto sumR = formantR[0] + formantR[1] + formantR[2];

        outL[i] = std::tanh (drive * sumL);
        outR[i] = std::tanh (drive * sumR);
    }

    return error;
}

} // namespace Braidmix::dsp
