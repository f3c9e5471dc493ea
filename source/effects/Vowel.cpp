#include "Vowel.h"

#include "dsp/DspMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Braidmix::dsp
{

namespace
{
    using ControlCache = VowelState::ControlCache;

    /** Bit-for-bit equality: unlike ==, it tells -0 from +0 and matches a NaN with itself, which
        is what deciding whether a cached result still holds needs. */
    inline bool sameBits (double a, double b) noexcept
    {
        return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
    }

    // Each cache entry is filled by one of these, always from its own key, so whatever the key
    // holds the entry is that key's result (reset fills them all once).

    void computeFromSmoothedY (ControlCache& cache, double smoothedY) noexcept
    {
        cache.smoothedY = smoothedY;
        const auto q = clampControl (smoothedY, 0.0, 1.0);
        cache.resonance = std::fmax (1.0e-6, 8.0 * fixNan (std::pow (q, 1.0)) + 2.0);
        cache.drive = 2.0 * q + 1.0;
    }

    void computeFromX (ControlCache& cache, double x) noexcept
    {
        cache.x = x;
        cache.vowel = VowelState::vowelFor (x);
    }

    void computeCoefficients (ControlCache& cache, double resonance) noexcept
    {
        cache.coefficientResonance = resonance;
        for (int f = 0; f < VowelState::numFormants; ++f)
        {
            const auto alpha = cache.sinW[f] * 0.5 / resonance;
            const auto a = 1.0 / (1.0 + alpha);
            cache.formant[f].aAlpha = a * alpha;
            cache.formant[f].twoACos = 2.0 * a * cache.cosW[f];
            cache.formant[f].aOneMinusAlpha = a * (1.0 - alpha);
        }
    }

    /** The formant angles of a vowel at a rate, and with them the coefficients. */
    void computeAngles (ControlCache& cache, int vowel, double sr, double resonance) noexcept
    {
        cache.coefficientVowel = vowel;
        cache.sr = sr;
        const auto* centres = VowelState::formantHz[vowel - 1];
        for (int f = 0; f < VowelState::numFormants; ++f)
        {
            const auto w = twoPi * centres[f] / sr;
            cache.sinW[f] = std::sin (w);
            cache.cosW[f] = std::cos (w);
        }
        computeCoefficients (cache, resonance);
    }

    // The two channels run through the same band-passes with the same coefficients, so they are
    // processed as the two lanes of one vector. Lane arithmetic is the same IEEE double arithmetic,
    // operation for operation, as the scalar equation.
    using Pair = double __attribute__ ((vector_size (16)));
    using PairBits = std::int64_t __attribute__ ((vector_size (16)));

    inline Pair load (const double (&v)[2]) noexcept
    {
        Pair p;
        std::memcpy (&p, v, sizeof p);
        return p;
    }

    inline void store (double (&v)[2], Pair p) noexcept
    {
        std::memcpy (v, &p, sizeof p);
    }

    inline Pair splat (double v) noexcept
    {
        return Pair{v, v};
    }

    /** fixDenorm of both lanes. An exponent field of 0 or 1 is exactly a magnitude below
        2^-1021; NaN fails the comparison as it fails the field test, and zeros keep their sign. */
    inline Pair flushTiny (Pair x) noexcept
    {
        const auto magnitude = (Pair) ((PairBits) x & PairBits{INT64_MAX, INT64_MAX});
        const PairBits tiny = (magnitude < splat (0x1p-1021)) & (x != splat (0.0));
        return (Pair) ((PairBits) x & ~tiny);
    }

    /** One band-pass on both channels: its histories and its coefficients, held in locals for a
        block so that the output stores (which could alias the state) force no reloads. */
    struct Lanes
    {
        Pair x1, x2, y1, y2;
        Pair aAlpha, twoACos, aOneMinusAlpha;

        void loadCoefficients (const VowelState::Coefficients& c) noexcept
        {
            aAlpha = splat (c.aAlpha);
            twoACos = splat (c.twoACos);
            aOneMinusAlpha = splat (c.aOneMinusAlpha);
        }

        /** One sample of the 0 dB-peak band-pass; returns both channels' outputs. */
        Pair process (Pair x) noexcept
        {
            const auto out = aAlpha * x - aAlpha * x2 + twoACos * y1 - aOneMinusAlpha * y2;
            x2 = x1;
            x1 = flushTiny (x);
            y2 = y1;
            y1 = flushTiny (out);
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

    computeFromSmoothedY (cache, smoothedY);
    computeFromX (cache, 0.0);
    computeAngles (cache, cache.vowel, sr, cache.resonance);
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

    Lanes lanes[numFormants];
    for (int f = 0; f < numFormants; ++f)
    {
        lanes[f].x1 = load (formants[f].x1);
        lanes[f].x2 = load (formants[f].x2);
        lanes[f].y1 = load (formants[f].y1);
        lanes[f].y2 = load (formants[f].y2);
        lanes[f].loadCoefficients (cache.formant[f]);
    }
    auto drive = cache.drive;
    auto y = smoothedY;
    const auto rate = sr;

    // The saturators run in a second pass over each chunk: nothing feeds back from them, and a
    // library call in the filter loop would make every sample save and restore the vectors.
    constexpr int chunk = 64;
    for (int start = 0; start < n; start += chunk)
    {
        const auto count = n - start < chunk ? n - start : chunk;
        double argL[chunk], argR[chunk];

        for (int j = 0; j < count; ++j)
        {
            const auto i = start + j;
            slide (y, inY[i], k60);
            auto changed = false;
            if (!sameBits (y, cache.smoothedY))
            {
                computeFromSmoothedY (cache, y);
                changed = true;
            }

            const auto x = inX[i];
            if (!sameBits (x, cache.x))
                computeFromX (cache, x);

            if (cache.vowel != cache.coefficientVowel || !sameBits (rate, cache.sr))
            {
                computeAngles (cache, cache.vowel, rate, cache.resonance);
                changed = true;
            }
            else if (!sameBits (cache.resonance, cache.coefficientResonance))
            {
                computeCoefficients (cache, cache.resonance);
                changed = true;
            }
            if (changed)
            {
                for (int f = 0; f < numFormants; ++f)
                    lanes[f].loadCoefficients (cache.formant[f]);
                drive = cache.drive;
            }

            const Pair in{inL[i], inR[i]};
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
        store (formants[f].x1, lanes[f].x1);
        store (formants[f].x2, lanes[f].x2);
        store (formants[f].y1, lanes[f].y1);
        store (formants[f].y2, lanes[f].y2);
    }

    return error;
}

} // namespace Braidmix::dsp
