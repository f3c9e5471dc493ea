#include "Resynth.h"

#include "effects/dsp/BitEquality.h"
#include "effects/dsp/Chunks.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/Glide.h"
#include "effects/dsp/LanePair.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    ResynthState::FromSmoothedX fromSmoothedXFor (double smoothedX) noexcept
    {
        const auto e = fixNan (std::pow (1.0 - smoothedX, 1.0));
        return { 89.0 * e + 10.0, 8.0 * e + 2.0 };
    }

    double fundamentalTargetFor (double x) noexcept
    {
        return mtof (23.0 * fixNan (x) + 36.0);
    }

    double spacingShapeFor (double y) noexcept
    {
        return fixNan (std::pow (y, 2.0));
    }

    /** The tap spacing in milliseconds for a shape of Y: 1 to 400 ms. */
    double spacingMsFor (double shape) noexcept
    {
        return 399.0 * shape + 1.0;
    }

    void computeCoefficients (ResynthState::Coefficients& c, double fundamental, double resonance, double w) noexcept
    {
        for (int k = 0; k < ResynthState::numHarmonics; ++k)
        {
            const auto fk = static_cast<double> (k + 1) * fundamental;
            const auto r = std::exp (-(fk / resonance) * w);
            const auto cosine = std::cos (fk * w);
            c.twoRC[k] = 2.0 * r * cosine;
            c.rSquared[k] = r * r;
            c.oneMinusR[k] = 1.0 - r;
            c.r[k] = r;
        }
    }

    // The eight harmonics are independent, so a bank runs as four two-lane vectors (harmonics
    // 2p and 2p + 1 in vector p). Lane arithmetic is the same IEEE double arithmetic, operation
    // for operation, as the scalar equation.
    constexpr int numPairs = ResynthState::numHarmonics / 2;

    /** A bank's histories, held in locals for a block. */
    struct BankLanes
    {
        LanePair x1[numPairs], x2[numPairs], y1[numPairs], y2[numPairs];

        explicit BankLanes (const ResynthState::ResonatorBank& s) noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                x1[p] = loadPair (s.x1 + 2 * p);
                x2[p] = loadPair (s.x2 + 2 * p);
                y1[p] = loadPair (s.y1 + 2 * p);
                y2[p] = loadPair (s.y2 + 2 * p);
            }
        }

        /** After an odd number of steps the "2" slots hold the newest history (see resonate). */
        void storeTo (ResynthState::ResonatorBank& s, bool odd) const noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                storePair (s.x1 + 2 * p, odd ? x2[p] : x1[p]);
                storePair (s.x2 + 2 * p, odd ? x1[p] : x2[p]);
                storePair (s.y1 + 2 * p, odd ? y2[p] : y1[p]);
                storePair (s.y2 + 2 * p, odd ? y1[p] : y2[p]);
            }
        }
    };

    /** The resonators' coefficients as vectors: 2 r c, r r, 1 - r and r, taken in that grouping
        from the resonator's equation so each output rounds as the equation written out would. */
    struct CoefficientLanes
    {
        LanePair twoRC[numPairs], rSquared[numPairs], oneMinusR[numPairs], r[numPairs];

        void loadFrom (const ResynthState::Coefficients& c) noexcept
        {
            for (int p = 0; p < numPairs; ++p)
            {
                twoRC[p] = loadPair (c.twoRC + 2 * p);
                rSquared[p] = loadPair (c.rSquared + 2 * p);
                oneMinusR[p] = loadPair (c.oneMinusR + 2 * p);
                r[p] = loadPair (c.r + 2 * p);
            }
        }
    };

    /** One step of every resonator of a bank; the histories are kept exactly as computed. The
        step overwrites the history that falls out (y2, x2) with the new one instead of moving
        both down, so the roles of the two slots alternate: on even steps y1, x1 are in the
        "1" slots, on odd steps in the "2" slots. */
    template <bool odd>
    inline void resonate (BankLanes& s, const LanePair* x, LanePair* y, const CoefficientLanes& c) noexcept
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
    reset (44100.0, 64);
}

void ResynthState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);

    line.clear();
    smoothedX = 0.0;
    fundamental = 0.0;
    spacing = 0.0;
    first = {};
    second = {};
    smoothedXRest = notYetComputed;
    fundamentalRest = notYetComputed;
    spacingRest = notYetComputed;

    fromSmoothedX.forget();
    fundamentalTarget.forget();
    spacingShape.forget();
    coefficients.forget();
}

bool ResynthState::fixedTapsFor (const double* intervals, int count, DspDelay::LinearRun* runs) const noexcept
{
    const auto interval = intervals[0];
    if (! (interval >= 1.0)) // a NaN spacing takes the ordinary reads
        return false;
    for (int j = 1; j < count; ++j)
        if (! sameBits (intervals[j], interval))
            return false;

    for (int k = 0; k < numHarmonics; ++k)
        if (! line.linearRun (static_cast<double> (k + 1) * interval, count, runs[k]))
            return false;
    return true;
}

int ResynthState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k20 = slideCoefficient (sampleRate, 20.0);
    const auto w = twoPi / sampleRate;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto x = inX[i];

        slide (spacing, sampleRate * 0.001 * spacingMsFor (spacingShapeFor (inY[i])), k20);
        const auto interval = clampControl (spacing, 1.0, 50000.0);

        slide (smoothedX, x, k20);
        const auto fromX = fromSmoothedXFor (smoothedX);
        // The fundamental follows the raw X: the 20 ms glide is its only smoothing.
        slide (fundamental, fundamentalTargetFor (x), k20);

        auto sum = 0.0;
        for (int k = 0; k < numHarmonics; ++k)
        {
            const auto tap = line.readLinear (static_cast<double> (k + 1) * interval);

            const auto fk = static_cast<double> (k + 1) * fundamental;
            const auto r = std::exp (-(fk / fromX.resonance) * w);
            const auto twoRC = 2.0 * r * std::cos (fk * w);
            const auto rSquared = r * r;
            const auto oneMinusR = 1.0 - r;

            // Two resonators in series, each y = 2 r c y1 - r² y2 + (1 - r) (x - r x2).
            auto input = tap;
            for (auto* bank : { &first, &second })
            {
                const auto y = twoRC * bank->y1[k] - rSquared * bank->y2[k] + oneMinusR * (input - r * bank->x2[k]);
                bank->x2[k] = bank->x1[k];
                bank->x1[k] = input;
                bank->y2[k] = bank->y1[k];
                bank->y1[k] = y;
                input = y;
            }
            sum = k == 0 ? input : sum + input;
        }

        const auto out = std::tanh (fromX.gain * sum);
        outL[i] = out;
        outR[i] = out;

        line.write (0.5 * (inL[i] + inR[i]));
        line.step();
    }

    return error;
}

int ResynthState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto k20 = slideCoefficient (sampleRate, 20.0);
    const auto w = twoPi / sampleRate;

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    // The loop works on local copies of the state and coefficients: the delay line's stores
    // could otherwise alias them and force reloads in every sample.
    auto sx = smoothedX;
    auto fund = fundamental;
    auto space = spacing;
    BankLanes bank1 (first);
    BankLanes bank2 (second);
    CoefficientLanes coefficientLanes;
    coefficientLanes.loadFrom (coefficients.value());

    // The fast path of performReference (see Chunks.h for why it is exact): per chunk, the
    // controls first, then the taps and resonators with two harmonics per vector (the taps read
    // as runs while the spacing holds still), then the saturator in a pass of its own.
    constexpr int chunk = 64;
    for (const auto [start, count] : Chunks<chunk> (n))
    {
        double args[chunk];

        // The tap spacing follows only Y, so the chunk's spacings come first.
        double intervals[chunk];
        for (int j = 0; j < count; ++j)
        {
            const auto shape = spacingShape (inY[start + j], spacingShapeFor);
            slideUntilResting (space, sampleRate * 0.001 * spacingMsFor (shape), k20, spacingRest);
            intervals[j] = clampControl (space, 1.0, 50000.0);
        }

        // So do the glides of X and what follows from them.
        double gains[chunk], fundamentals[chunk], resonances[chunk];
        for (int j = 0; j < count; ++j)
        {
            const auto x = inX[start + j];

            slideUntilResting (sx, x, k20, smoothedXRest);
            const auto& fromX = fromSmoothedX (sx, fromSmoothedXFor);
            gains[j] = fromX.gain;
            resonances[j] = fromX.resonance;

            // The fundamental follows the raw X: the 20 ms glide is its only smoothing.
            slideUntilResting (fund, fundamentalTarget (x, fundamentalTargetFor), k20, fundamentalRest);
            fundamentals[j] = fund;
        }

        // While the spacing holds still the taps read at fixed delays, and the read position
        // only steps: as long as the position neither wraps nor crosses a power of two, each
        // tap's fraction stays the same double and its slot moves on by one per sample. That is
        // checked by locating every tap at the chunk's first and last sample; then the reads
        // need no locating in between.
        DspDelay::LinearRun runs[numHarmonics];
        const auto fixedTaps = fixedTapsFor (intervals, count, runs);
        LanePair tapFraction[numPairs];
        for (int p = 0; p < numPairs; ++p)
            tapFraction[p] = LanePair { runs[2 * p].t, runs[2 * p + 1].t };

        for (int j = 0; j < count; ++j)
        {
            const auto i = start + j;

            LanePair tapLanes[numPairs];
            if (fixedTaps)
            {
                // readLinear's interpolation, y0 + (y1 - y0) t, two taps per vector.
                for (int p = 0; p < numPairs; ++p)
                {
                    const auto* a = runs[2 * p].samples + j;
                    const auto* b = runs[2 * p + 1].samples + j;
                    const LanePair y0 { a[0], b[0] };
                    const LanePair y1 { a[1], b[1] };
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
                    tapLanes[p] = LanePair { taps[2 * p], taps[2 * p + 1] };
            }

            const auto f = fundamentals[j];
            const auto q = resonances[j];
            if (coefficients.update ({ f, q, w }, [&] (Coefficients& c) { computeCoefficients (c, f, q, w); }))
                coefficientLanes.loadFrom (coefficients.value());

            LanePair y1[numPairs], y2[numPairs];
            if ((i & 1) != 0)
            {
                resonate<true> (bank1, tapLanes, y1, coefficientLanes);
                resonate<true> (bank2, y1, y2, coefficientLanes);
            }
            else
            {
                resonate<false> (bank1, tapLanes, y1, coefficientLanes);
                resonate<false> (bank2, y1, y2, coefficientLanes);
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

double ResynthState::tailSeconds (const TailSettings& s) noexcept
{
    // The last tap reads eight spacings back; then two resonators in series ring on the
    // fundamental, the slowest (pole radius exp (-(f / Q) 2π / rate)), from the eight harmonics
    // times the gain.
    const auto x = clampControl (s.x, 0.0, 1.0);
    const auto y = clampControl (s.y, 0.0, 1.0);
    const auto spacing = clampControl (s.sampleRate * 0.001 * spacingMsFor (spacingShapeFor (y)), 1.0, 50000.0);
    const auto taps = samplesToSeconds (std::fmin (numHarmonics * spacing, (double) lineSize), s.sampleRate);
    const auto fromX = fromSmoothedXFor (x);
    const auto radius = std::exp (-(fundamentalTargetFor (x) / fromX.resonance) * twoPi / s.sampleRate);
    return taps + radiusTail (radius, numHarmonics * fromX.gain, s.sampleRate);
}

std::string spectreFundamentalReadout (double x)
{
    return readout::hertz (fundamentalTargetFor (x));
}

std::string spectreSpacingReadout (double y)
{
    return readout::milliseconds (spacingMsFor (spacingShapeFor (y)));
}

} // namespace Braidmix::dsp
