#include "Resynth.h"

#include "dsp/DspMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Braidmix::dsp
{

namespace
{
    using ControlCache = ResynthState::ControlCache;

    /** Bit-for-bit equality: unlike ==, it tells -0 from +0 and matches a NaN with itself, which
        is what deciding whether a cached result still holds needs. */
    inline bool sameBits (double a, double b) noexcept
    {
        return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
    }

    // Each cache entry is filled by one of these, always from its own key, so whatever the key
    // holds the entry is that key's result (reset fills them all once).

    void computeFromSmoothedX (ControlCache& cache, double smoothedX) noexcept
    {
        cache.smoothedX = smoothedX;
        const auto e = fixNan (std::pow (1.0 - smoothedX, 1.0));
        cache.resonance = 89.0 * e + 10.0;
        cache.gain = 8.0 * e + 2.0;
    }

    void computeFromX (ControlCache& cache, double x) noexcept
    {
        cache.x = x;
        cache.fundamentalTarget = mtof (23.0 * fixNan (x) + 36.0);
    }

    void computeFromY (ControlCache& cache, double y) noexcept
    {
        cache.y = y;
        cache.spacingShape = fixNan (std::pow (y, 2.0));
    }

    void computeCoefficients (ControlCache& cache, double fundamental, double resonance, double w) noexcept
    {
        cache.fundamental = fundamental;
        cache.coefficientResonance = resonance;
        cache.w = w;
        for (int k = 0; k < ResynthState::numHarmonics; ++k)
        {
            const auto fk = static_cast<double> (k + 1) * fundamental;
            const auto r = std::exp (-(fk / resonance) * w);
            const auto c = std::cos (fk * w);
            cache.twoRC[k] = 2.0 * r * c;
            cache.rSquared[k] = r * r;
            cache.oneMinusR[k] = 1.0 - r;
            cache.r[k] = r;
        }
    }

    // The eight harmonics are independent, so a bank runs as four two-lane vectors (harmonics
    // 2p and 2p + 1 in vector p). Lane arithmetic is the same IEEE double arithmetic, operation
    // for operation, as the scalar equation.
    using Pair = double __attribute__ ((vector_size (16)));
    constexpr int numPairs = ResynthState::numHarmonics / 2;

    inline Pair load (const double* v) noexcept
    {
        Pair p;
        std::memcpy (&p, v, sizeof p);
        return p;
    }

    inline void store (double* v, Pair p) noexcept
    {
        std::memcpy (v, &p, sizeof p);
    }

    /** A bank's histories, held in locals for a block. */
    struct BankLanes
    {
        Pair x1[numPairs], x2[numPairs], y1[numPairs], y2[numPairs];

        explicit BankLanes (const ResynthState::ResonatorBank& s) noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                x1[p] = load (s.x1 + 2 * p);
                x2[p] = load (s.x2 + 2 * p);
                y1[p] = load (s.y1 + 2 * p);
                y2[p] = load (s.y2 + 2 * p);
            }
        }

        void storeTo (ResynthState::ResonatorBank& s) const noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                store (s.x1 + 2 * p, x1[p]);
                store (s.x2 + 2 * p, x2[p]);
                store (s.y1 + 2 * p, y1[p]);
                store (s.y2 + 2 * p, y2[p]);
            }
        }
    };

    /** The resonators' coefficients as vectors: 2 r c, r r, 1 - r and r, taken in that grouping
        from the resonator's equation so each output rounds as the equation written out would. */
    struct CoefficientLanes
    {
        Pair twoRC[numPairs], rSquared[numPairs], oneMinusR[numPairs], r[numPairs];

        void loadFrom (const ResynthState::ControlCache& c) noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                twoRC[p] = load (c.twoRC + 2 * p);
                rSquared[p] = load (c.rSquared + 2 * p);
                oneMinusR[p] = load (c.oneMinusR + 2 * p);
                r[p] = load (c.r + 2 * p);
            }
        }
    };

    /** One step of every resonator of a bank; the histories are kept exactly as computed. */
    inline void resonate (BankLanes& s, const Pair* x, Pair* y, const CoefficientLanes& c) noexcept
    {
        for (int p = 0; p < numPairs; ++p)
        {
            const auto out =
                c.twoRC[p] * s.y1[p] - c.rSquared[p] * s.y2[p] + c.oneMinusR[p] * (x[p] - c.r[p] * s.x2[p]);
            s.x2[p] = s.x1[p];
            s.x1[p] = x[p];
            s.y2[p] = s.y1[p];
            s.y1[p] = out;
            y[p] = out;
        }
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
    first = {};
    second = {};

    computeFromSmoothedX (cache, smoothedX);
    computeFromX (cache, 0.0);
    computeFromY (cache, 0.0);
    computeCoefficients (cache, fundamental, cache.resonance, twoPi / sr);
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

    // The loop works on local copies of the state and coefficients: the delay line's stores
    // could otherwise alias them and force reloads in every sample.
    auto sx = smoothedX;
    auto fund = fundamental;
    auto space = spacing;
    BankLanes bank1 (first);
    BankLanes bank2 (second);
    CoefficientLanes coefficients;
    coefficients.loadFrom (cache);

    // The saturator runs in a second pass over each chunk: nothing feeds back from it, and a
    // library call in the resonator loop would make every sample save and restore registers.
    constexpr int chunk = 64;
    for (int start = 0; start < n; start += chunk)
    {
        const auto count = n - start < chunk ? n - start : chunk;
        double args[chunk];

        for (int j = 0; j < count; ++j)
        {
            const auto i = start + j;
            const auto x = inX[i];
            const auto y = inY[i];

            slide (sx, x, k20);
            if (!sameBits (sx, cache.smoothedX))
                computeFromSmoothedX (cache, sx);
            const auto resonance = cache.resonance;
            const auto gain = cache.gain;

            // The fundamental follows the raw X: the 20 ms glide is its only smoothing.
            if (!sameBits (x, cache.x))
                computeFromX (cache, x);
            slide (fund, cache.fundamentalTarget, k20);

            if (!sameBits (y, cache.y))
                computeFromY (cache, y);
            slide (space, sr * 0.001 * (399.0 * cache.spacingShape + 1.0), k20);
            const auto interval = clampControl (space, 1.0, 50000.0);

            double taps[numHarmonics];
            for (int k = 0; k < numHarmonics; ++k)
                taps[k] = line.readLinear (static_cast<double> (k + 1) * interval);
            Pair tapLanes[numPairs];
            for (int p = 0; p < numPairs; ++p)
                tapLanes[p] = Pair{taps[2 * p], taps[2 * p + 1]};

            if (!sameBits (fund, cache.fundamental) || !sameBits (resonance, cache.coefficientResonance) ||
                !sameBits (w, cache.w))
            {
                computeCoefficients (cache, fund, resonance, w);
                coefficients.loadFrom (cache);
            }

            Pair y1[numPairs], y2[numPairs];
            resonate (bank1, tapLanes, y1, coefficients);
            resonate (bank2, y1, y2, coefficients);

            auto sum = y2[0][0];
            sum = sum + y2[0][1];
            for (int p = 1; p < numPairs; ++p)
            {
                sum = sum + y2[p][0];
                sum = sum + y2[p][1];
            }

            args[j] = gain * sum;

            line.write (0.5 * (inL[i] + inR[i]));
            line.step();
        }

        for (int j = 0; j < count; ++j)
        {
            const auto out = std::tanh (args[j]);
            outL[start + j] = out;
            outR[start + j] = out;
        }
    }

    smoothedX = sx;
    fundamental = fund;
    spacing = space;
    bank1.storeTo (first);
    bank2.storeTo (second);

    return error;
}

} // namespace Braidmix::dsp
