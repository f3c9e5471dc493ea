#include "Resynth.h"

#include "dsp/ControlMemo.h"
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

        /** After an odd number of steps the "2" slots hold the newest history (see resonate). */
        void storeTo (ResynthState::ResonatorBank& s, bool odd) const noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                store (s.x1 + 2 * p, odd ? x2[p] : x1[p]);
                store (s.x2 + 2 * p, odd ? x1[p] : x2[p]);
                store (s.y1 + 2 * p, odd ? y2[p] : y1[p]);
                store (s.y2 + 2 * p, odd ? y1[p] : y2[p]);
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

    /** One step of every resonator of a bank; the histories are kept exactly as computed. The
        step overwrites the history that falls out (y2, x2) with the new one instead of moving
        both down, so the roles of the two slots alternate: on even steps y1, x1 are in the
        "1" slots, on odd steps in the "2" slots. */
    template <bool odd>
    inline void resonate (BankLanes& s, const Pair* x, Pair* y, const CoefficientLanes& c) noexcept
    {
        auto& newestY = odd ? s.y1 : s.y2; // holds y2 now, y1 after this step
        auto& newestX = odd ? s.x1 : s.x2;
        const auto& lastY = odd ? s.y2 : s.y1;
        for (int p = 0; p < numPairs; ++p)
        {
            const auto out =
                c.twoRC[p] * lastY[p] - c.rSquared[p] * newestY[p] + c.oneMinusR[p] * (x[p] - c.r[p] * newestX[p]);
            newestX[p] = x[p];
            newestY[p] = out;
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
    smoothedXRest = notYetComputed;
    fundamentalRest = notYetComputed;
    spacingRest = notYetComputed;

    computeFromSmoothedX (cache, smoothedX);
    computeFromX (cache, 0.0);
    computeFromY (cache, 0.0);
    computeCoefficients (cache, fundamental, cache.resonance, twoPi / sr);
}

bool ResynthState::fixedTapsFor (const double* intervals, int count, int* slot, double (*fraction)[2]) const noexcept
{
    if (line.memory == nullptr)
        return false;
    const auto interval = intervals[0];
    if (! (interval >= 1.0)) // a NaN spacing takes the ordinary reads
        return false;
    for (int j = 1; j < count; ++j)
        if (!sameBits (intervals[j], interval))
            return false;

    const auto firstRead = line.readIndex;
    const auto lastRead = firstRead + count - 1;
    if (lastRead >= line.size)
        return false;

    for (int k = 0; k < numHarmonics; ++k)
    {
        // The first read may come right after a reset, when the position is also the last
        // write's; every later one follows a write and a step. With delays of 1 or more both
        // clamp alike.
        const auto d = static_cast<double> (k + 1) * interval;
        int firstSlot, lastSlot;
        double firstFraction, lastFraction;
        line.locateLinearAt (d, firstRead, firstRead == line.writeIndex, firstSlot, firstFraction);
        line.locateLinearAt (d, lastRead, count == 1 && firstRead == line.writeIndex, lastSlot, lastFraction);
        if (lastSlot != firstSlot + (count - 1) || !sameBits (lastFraction, firstFraction))
            return false;
        // Only runs that stay clear of the ring's end, so the reads need no wrapping either.
        const auto base = firstSlot & line.wrapMask;
        if (base + count > line.wrapMask)
            return false;
        slot[k] = base;
        fraction[k / 2][k % 2] = firstFraction;
    }
    return true;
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

        // The tap spacing follows only Y, so the chunk's spacings come first.
        double intervals[chunk];
        for (int j = 0; j < count; ++j)
        {
            const auto y = inY[start + j];
            if (!sameBits (y, cache.y))
                computeFromY (cache, y);
            slideUntilResting (space, sr * 0.001 * (399.0 * cache.spacingShape + 1.0), k20, spacingRest);
            intervals[j] = clampControl (space, 1.0, 50000.0);
        }

        // So do the glides of X and what follows from them, with a note of the samples where the
        // resonators' coefficients have to be worked out anew (the keys move as the cache's would).
        double gains[chunk], fundamentals[chunk], resonances[chunk];
        bool newCoefficients[chunk];
        {
            auto keyFundamental = cache.fundamental;
            auto keyResonance = cache.coefficientResonance;
            auto keyW = cache.w;
            for (int j = 0; j < count; ++j)
            {
                const auto x = inX[start + j];

                slideUntilResting (sx, x, k20, smoothedXRest);
                if (!sameBits (sx, cache.smoothedX))
                    computeFromSmoothedX (cache, sx);
                const auto resonance = cache.resonance;
                gains[j] = cache.gain;

                // The fundamental follows the raw X: the 20 ms glide is its only smoothing.
                if (!sameBits (x, cache.x))
                    computeFromX (cache, x);
                slideUntilResting (fund, cache.fundamentalTarget, k20, fundamentalRest);

                fundamentals[j] = fund;
                resonances[j] = resonance;
                newCoefficients[j] = !sameBits (fund, keyFundamental) || !sameBits (resonance, keyResonance) || !sameBits (w, keyW);
                if (newCoefficients[j])
                {
                    keyFundamental = fund;
                    keyResonance = resonance;
                    keyW = w;
                }
            }
        }

        // While the spacing holds still the taps read at fixed delays, and the read position
        // only steps: as long as the position neither wraps nor crosses a power of two, each
        // tap's fraction stays the same double and its slot moves on by one per sample. That is
        // checked by locating every tap at the chunk's first and last sample; then the reads
        // need no locating in between.
        int tapSlot[numHarmonics];
        double fractions[numPairs][2];
        const auto fixedTaps = fixedTapsFor (intervals, count, tapSlot, fractions);
        Pair tapFraction[numPairs];
        for (int p = 0; p < numPairs; ++p)
            tapFraction[p] = Pair{fractions[p][0], fractions[p][1]};
        const double* tapRun[numHarmonics];
        for (int k = 0; k < numHarmonics; ++k)
            tapRun[k] = fixedTaps ? line.memory + tapSlot[k] : nullptr;

        for (int j = 0; j < count; ++j)
        {
            const auto i = start + j;

            Pair tapLanes[numPairs];
            if (fixedTaps)
            {
                // readLinear's interpolation, y0 + (y1 - y0) t, two taps per vector.
                for (int p = 0; p < numPairs; ++p)
                {
                    const auto* a = tapRun[2 * p] + j;
                    const auto* b = tapRun[2 * p + 1] + j;
                    const Pair y0 { a[0], b[0] };
                    const Pair y1 { a[1], b[1] };
                    tapLanes[p] = y0 + (y1 - y0) * tapFraction[p];
                }
            }
            else
            {
                const auto interval = intervals[j];
                double taps[numHarmonics];
                for (int k = 0; k < numHarmonics; ++k)
                    taps[k] = line.readLinear (static_cast<double> (k + 1) * interval);
                for (int p = 0; p < numPairs; ++p)
                    tapLanes[p] = Pair{taps[2 * p], taps[2 * p + 1]};
            }

            if (newCoefficients[j])
            {
                computeCoefficients (cache, fundamentals[j], resonances[j], w);
                coefficients.loadFrom (cache);
            }

            Pair y1[numPairs], y2[numPairs];
            if ((i & 1) != 0)
            {
                resonate<true> (bank1, tapLanes, y1, coefficients);
                resonate<true> (bank2, y1, y2, coefficients);
            }
            else
            {
                resonate<false> (bank1, tapLanes, y1, coefficients);
                resonate<false> (bank2, y1, y2, coefficients);
            }

            auto sum = y2[0][0];
            sum = sum + y2[0][1];
            for (int p = 1; p < numPairs; ++p)
            {
                sum = sum + y2[p][0];
                sum = sum + y2[p][1];
            }

            args[j] = gains[j] * sum;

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
    bank1.storeTo (first, (n & 1) != 0);
    bank2.storeTo (second, (n & 1) != 0);

    return error;
}

} // namespace Braidmix::dsp
