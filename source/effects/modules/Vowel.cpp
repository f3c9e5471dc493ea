#include "Vowel.h"

#include "effects/dsp/Chunks.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/LanePair.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    VowelState::FromSmoothedY fromSmoothedYFor (double smoothedY) noexcept
    {
        const auto q = clampControl (smoothedY, 0.0, 1.0);
        return { std::fmax (1.0e-6, 8.0 * fixNan (std::pow (q, 1.0)) + 2.0), 2.0 * q + 1.0 };
    }

    /** The formant angles of a vowel at a rate. */
    VowelState::Angles anglesFor (int vowel, double sampleRate) noexcept
    {
        VowelState::Angles angles;
        const auto* centres = VowelState::formantHz[vowel - 1];
        for (int f = 0; f < VowelState::numFormants; ++f)
        {
            const auto w = twoPi * centres[f] / sampleRate;
            angles.sinW[f] = std::sin (w);
            angles.cosW[f] = std::cos (w);
        }
        return angles;
    }

    VowelState::FormantCoefficients coefficientsFor (const VowelState::Angles& angles, double resonance) noexcept
    {
        VowelState::FormantCoefficients c;
        for (int f = 0; f < VowelState::numFormants; ++f)
        {
            const auto alpha = angles.sinW[f] * 0.5 / resonance;
            const auto a = 1.0 / (1.0 + alpha);
            c.formant[f].aAlpha = a * alpha;
            c.formant[f].twoACos = 2.0 * a * angles.cosW[f];
            c.formant[f].aOneMinusAlpha = a * (1.0 - alpha);
        }
        return c;
    }

    // The two channels run through the same band-passes with the same coefficients, so they are
    // processed as the two lanes of one vector (see LanePair).

    /** One band-pass on both channels: its histories and its coefficients, held in locals for a
        block so that the output stores (which could alias the state) force no reloads. */
    struct Lanes
    {
        LanePair x1, x2, y1, y2;
        LanePair aAlpha, twoACos, aOneMinusAlpha;

        void loadCoefficients (const VowelState::Coefficients& c) noexcept
        {
            aAlpha = splat (c.aAlpha);
            twoACos = splat (c.twoACos);
            aOneMinusAlpha = splat (c.aOneMinusAlpha);
        }

        /** One sample of the 0 dB-peak band-pass; returns both channels' outputs. */
        LanePair process (LanePair x) noexcept
        {
            const auto out = aAlpha * x - aAlpha * x2 + twoACos * y1 - aOneMinusAlpha * y2;
            x2 = x1;
            x1 = fixDenormLanes (x);
            y2 = y1;
            y1 = fixDenormLanes (out);
            return out;
        }
    };
} // namespace

VowelState::VowelState()
{
    reset (44100.0, 64);
}

void VowelState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    smoothedY = 0.0;
    for (auto& formant : formants)
        formant = {};

    fromSmoothedY.forget();
    vowel.forget();
    angles.forget();
    coefficients.forget();
}

int VowelState::vowelFor (double x) noexcept
{
    // fixNan keeps a NaN or infinite X on vowel 1 instead of an undefined table index.
    return static_cast<int> (clampControl (std::round (4.0 * fixNan (x) + 1.0), 1.0, 5.0));
}

int VowelState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);
    double* const out[2] = { outL, outR };

    for (int i = 0; i < n; ++i)
    {
        slide (smoothedY, inY[i], k60);
        const auto q = clampControl (smoothedY, 0.0, 1.0);
        const auto resonance = std::fmax (1.0e-6, 8.0 * fixNan (std::pow (q, 1.0)) + 2.0);
        const auto drive = 2.0 * q + 1.0;
        const auto* centres = formantHz[vowelFor (inX[i]) - 1];

        const double in[2] = { inL[i], inR[i] };
        double sum[2] = { 0.0, 0.0 };
        for (int f = 0; f < numFormants; ++f)
        {
            // The band-pass with a 0 dB peak at its centre, its coefficients divided through by a0.
            const auto w = twoPi * centres[f] / sampleRate;
            const auto alpha = std::sin (w) * 0.5 / resonance;
            const auto a = 1.0 / (1.0 + alpha);
            const auto aAlpha = a * alpha;
            const auto twoACos = 2.0 * a * std::cos (w);
            const auto aOneMinusAlpha = a * (1.0 - alpha);

            auto& s = formants[f];
            for (int c = 0; c < 2; ++c)
            {
                const auto y = aAlpha * in[c] - aAlpha * s.x2[c] + twoACos * s.y1[c] - aOneMinusAlpha * s.y2[c];
                s.x2[c] = s.x1[c];
                s.x1[c] = fixDenorm (in[c]);
                s.y2[c] = s.y1[c];
                s.y1[c] = fixDenorm (y);
                sum[c] = f == 0 ? y : sum[c] + y;
            }
        }

        for (int c = 0; c < 2; ++c)
            out[c][i] = std::tanh (drive * sum[c]);
    }

    return error;
}

int VowelState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    Lanes lanes[numFormants];
    for (int f = 0; f < numFormants; ++f)
    {
        lanes[f].x1 = loadPair (formants[f].x1);
        lanes[f].x2 = loadPair (formants[f].x2);
        lanes[f].y1 = loadPair (formants[f].y1);
        lanes[f].y2 = loadPair (formants[f].y2);
        lanes[f].loadCoefficients (coefficients.value().formant[f]);
    }
    auto drive = fromSmoothedY.value().drive;
    auto y = smoothedY;
    const auto rate = sampleRate;

    // The fast path of performReference (see Chunks.h for why it is exact): both channels run
    // as the lanes of one vector, and the saturators get a pass of their own over each chunk.
    constexpr int chunk = 64;
    for (const auto [start, count] : Chunks<chunk> (n))
    {
        double argL[chunk], argR[chunk];

        for (int j = 0; j < count; ++j)
        {
            const auto i = start + j;
            slide (y, inY[i], k60);
            auto changed = fromSmoothedY.update ({ y }, [&] { return fromSmoothedYFor (y); });
            const auto resonance = fromSmoothedY.value().resonance;

            const auto v = vowel (inX[i], [] (double x) { return static_cast<double> (vowelFor (x)); });
            const auto& w = angles.get ({ v, rate }, [&] { return anglesFor (static_cast<int> (v), rate); });
            changed |= coefficients.update ({ v, rate, resonance }, [&] { return coefficientsFor (w, resonance); });
            if (changed)
            {
                for (int f = 0; f < numFormants; ++f)
                    lanes[f].loadCoefficients (coefficients.value().formant[f]);
                drive = fromSmoothedY.value().drive;
            }

            const LanePair in { inL[i], inR[i] };
            const auto band0 = lanes[0].process (in);
            const auto band1 = lanes[1].process (in);
            const auto band2 = lanes[2].process (in);
            const auto sum = band0 + band1 + band2;

            argL[j] = drive * sum[0];
            argR[j] = drive * sum[1];
        }

        for (int j = 0; j < count; ++j)
        {
            outL[start + j] = std::tanh (argL[j]);
            outR[start + j] = std::tanh (argR[j]);
        }
    }

    smoothedY = y;
    for (int f = 0; f < numFormants; ++f)
    {
        storePair (formants[f].x1, lanes[f].x1);
        storePair (formants[f].x2, lanes[f].x2);
        storePair (formants[f].y1, lanes[f].y1);
        storePair (formants[f].y2, lanes[f].y2);
    }

    return error;
}

double VowelState::tailSeconds (const TailSettings& s) noexcept
{
    // Each band-pass rings on its own poles; the three (0 dB each) are summed and driven by up to 3.
    const auto fromY = fromSmoothedYFor (s.y);
    const auto c = coefficientsFor (anglesFor (vowelFor (s.x), s.sampleRate), fromY.resonance);
    double longest = 0.0;
    for (const auto& f : c.formant)
        longest = std::fmax (longest, radiusTail (spectralRadius (f.twoACos, -f.aOneMinusAlpha, 1.0, 0.0),
                                                  numFormants * fromY.drive, s.sampleRate));
    return longest;
}

} // namespace Braidmix::dsp
