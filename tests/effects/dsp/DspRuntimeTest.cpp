#include "effects/dsp/DspCosineTable.h"
#include "effects/dsp/DspData.h"
#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/DspState.h"

#include "support/NoiseSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Braidmix::dsp;

/** The tests' way past a line's private state: placing the positions anywhere, and the memory. */
struct Braidmix::dsp::DspDelayProbe
{
    static void place (DspDelay& d, int read, int written)
    {
        d.readIndex = read;
        d.writeIndex = written;
    }
    static double* memory (DspDelay& d) { return d.memory; }
    static int wrapMask (const DspDelay& d) { return d.wrapMask; }
};

namespace
{

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST (DspMath, FixNanAndFixDenormTouchOnlyTheirExponentRanges)
{
    struct Case
    {
        double x, fixNanResult, fixDenormResult;
    };
    const double big = std::ldexp (1.0, 1023);
    const double justBelowBig = std::nextafter (big, 0.0);
    const double tiny = std::ldexp (1.0, -1021); // smallest magnitude fixDenorm keeps
    const Case cases[] = {
        { std::pow (-0.5, 1.5), 0.0, nan },
        { inf, 0.0, inf },
        { -inf, 0.0, -inf },
        { big, 0.0, big },
        { -big, 0.0, -big },
        { justBelowBig, justBelowBig, justBelowBig },
        { 1e-310, 1e-310, 0.0 },
        { -1e-310, -1e-310, 0.0 },
        { std::nextafter (tiny, 0.0), std::nextafter (tiny, 0.0), 0.0 },
        { tiny, tiny, tiny },
        { 1e-300, 1e-300, 1e-300 },
        { 0.0, 0.0, 0.0 },
        { 0.75, 0.75, 0.75 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (fixNan (c.x), c.fixNanResult);
        if (std::isnan (c.fixDenormResult))
            EXPECT_TRUE (std::isnan (fixDenorm (c.x)));
        else
            EXPECT_EQ (fixDenorm (c.x), c.fixDenormResult);
    }
}

TEST (DspMath, WrapPhase)
{
    // -1.0 stays 1.0: the wrap subtracts (trunc - 1) for every negative input, whole numbers too.
    const std::pair<double, double> cases[] = {
        { 0.0, 0.0 },
        { 0.5, 0.5 },
        { 1.0, 0.0 },
        { 2.25, 0.25 },
        { -0.25, 0.75 },
        { -1.0, 1.0 },
        { -2.5, 0.5 },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (wrapPhase (x), expected) << x;
}

TEST (DspMath, TriangleShape)
{
    struct Case
    {
        double phase, duty, expected;
    };
    const Case cases[] = {
        { 0.49, 0.98, 0.5 }, { 0.99, 0.98, 0.5 }, { 0.25, 0.5, 0.5 }, { 0.75, 0.5, 0.5 }, { 1.25, 0.5, 0.5 }, // phase wraps first
        { 0.3, 0.0, 0.7 }, // duty 0: falling ramp only
        { 0.3, 1.0, 0.3 }, // duty 1: the phase itself
        { 0.3, 1.5, 0.3 }, // duty clamped to 1
        { 0.3, -1.0, 0.7 }, // duty clamped to 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR (triangleShape (c.phase, c.duty), c.expected, 1e-12) << c.phase << " " << c.duty;
}

TEST (DspMath, FoldRange)
{
    struct Case
    {
        double x, lo, hi, expected;
    };
    const Case cases[] = {
        { 1.25, -1.0, 1.0, 0.75 },
        { 5.0, -1.0, 1.0, 1.0 },
        { -1.5, -1.0, 1.0, -0.5 },
        { 0.3, 1.0, 1.0, 1.0 },
        { 0.3, -1.0, 1.0, 0.3 }, // inside: unchanged
        { 1.0, -1.0, 1.0, 1.0 }, // the upper edge folds onto itself
        { 1.25, 1.0, -1.0, 0.75 }, // swapped bounds
        { 3.5, 0.0, 1.0, 0.5 }, // three reflections: mirrored
        { 4.25, 0.0, 1.0, 0.25 }, // four: not mirrored
        { -3.25, 0.0, 1.0, 0.75 }, // several below
        { -2.25, 0.0, 1.0, 0.25 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (foldRange (c.x, c.lo, c.hi), c.expected) << c.x << " in " << c.lo << ".." << c.hi;
}

TEST (DspMath, ClampControlAndSlide)
{
    EXPECT_EQ (clampControl (-1.0, 0.0, 1.0), 0.0);
    EXPECT_EQ (clampControl (0.25, 0.0, 1.0), 0.25);
    EXPECT_EQ (clampControl (2.0, 0.0, 1.0), 1.0);
    EXPECT_EQ (clampControl (nan, 60.0, 18000.0), 18000.0);

    EXPECT_EQ (slideCoefficient (44100.0, 120.0), 1.0 / (44100.0 * 0.001 * 120.0));
    EXPECT_EQ (slideCoefficient (44100.0, 0.0), 1.0); // never more than one step per sample
    EXPECT_EQ (slideCoefficient (-48000.0, 60.0), 1.0 / (48000.0 * 0.001 * 60.0));

    double y = 1e-300;
    slide (y, 0.0, 0.5);
    EXPECT_EQ (y, 5e-301);
    y = 3e-308;
    slide (y, 0.0, 0.5); // would go subnormal
    EXPECT_EQ (y, 0.0);
}

TEST (DspMath, CounterWrapsAtTheLimit)
{
    struct Case
    {
        double limit;
        std::vector<double> counts;
        std::vector<bool> wraps;
    };
    const Case cases[] = {
        { 3.0, { 1, 2, 0, 1, 2, 0 }, { false, false, true, false, false, true } },
        { 2.5, { 1, 2, 0.5, 1.5, 0, 1 }, { false, false, true, false, true, false } },
        { 0.0, { 1, 2, 3, 4 }, { false, false, false, false } },
        { -2.0, { 1, 2, 3 }, { false, false, false } },
        { 0.5, { 0, 0 }, { true, true } },
    };
    for (const auto& c : cases)
    {
        double count = 0.0;
        for (size_t i = 0; i < c.counts.size(); ++i)
        {
            EXPECT_EQ (countSample (count, c.limit), c.wraps[i]) << "limit " << c.limit << " sample " << i;
            EXPECT_DOUBLE_EQ (count, c.counts[i]) << "limit " << c.limit << " sample " << i;
        }
    }
}

TEST (DspCosineTable, LookupAndPhases)
{
    DspCosineTable table;
    ASSERT_EQ (table.data.frames, 16384);
    EXPECT_EQ (table.lookup (0u), 1.0);
    EXPECT_EQ (table.lookup (0x80000000u), -1.0);
    EXPECT_NEAR (table.lookup (0x40000000u), 0.0, 1e-15);
    // Halfway between the last entry and the first: interpolation wraps to entry 0.
    const auto last = table.data.samples[16383];
    EXPECT_DOUBLE_EQ (table.lookup (0xFFFE0000u), last + (1.0 - last) * (0x20000 * 3.81471181759574e-6));

    EXPECT_EQ (DspCosineTable::toPhase (1.0), 0u);
    EXPECT_EQ (DspCosineTable::toPhase (0.5), 0x80000000u);
    EXPECT_EQ (DspCosineTable::increment (1000.0, 4294967296.0 / 48000.0), 89478485u);
}

// ---------------------------------------------------------------------------------------------

/** Restores the allocation test hook whatever a test does. */
struct DspMemory : ::testing::Test
{
    void TearDown() override { DspData::failAllocationsAbove = 0; }

    /** One sample the way the effects run it: read, write, step. */
    static double tick (DspDelay& d, double x, double delay)
    {
        const auto y = d.readStep (delay);
        d.write (x);
        d.step();
        return y;
    }
};

TEST_F (DspMemory, DelaySizeIsThePowerOfTwoOfTheFirstResetOnly)
{
    struct Case
    {
        int requested, size;
    };
    const Case cases[] = { { 200000, 262144 }, { 400000, 524288 }, { 1, 2 }, { 0, 2 }, { 4, 4 }, { 5, 8 } };
    for (const auto& c : cases)
    {
        DspDelay d;
        d.reset (c.requested);
        EXPECT_EQ (d.capacity(), c.size) << c.requested;
        EXPECT_EQ (DspDelayProbe::wrapMask (d), c.size - 1);
        EXPECT_EQ (d.longestDelay(), c.requested);
        ASSERT_TRUE (d.hasMemory());

        // Allocating at construction is the first reset's allocation.
        const DspDelay constructed (c.requested);
        EXPECT_EQ (constructed.capacity(), c.size);
        EXPECT_EQ (constructed.longestDelay(), c.requested);
        EXPECT_TRUE (constructed.hasMemory());
    }

    // Later resets clear what was written (only that part, before and after the ring wraps) and
    // keep the size.
    for (const int ticks : { 0, 1, 1000, 262143, 262144, 262145, 600000 })
    {
        DspDelay d;
        d.reset (200000);
        for (int i = 0; i < ticks; ++i)
            tick (d, 1.0, 1.0);
        d.write (2.0); // a write without its step
        d.reset (10);
        EXPECT_EQ (d.capacity(), 262144);
        EXPECT_EQ (d.longestDelay(), 200000);
        EXPECT_EQ (d.readPosition(), 0);
        EXPECT_EQ (d.writePosition(), 0);
        for (int i = 0; i < d.capacity(); ++i)
            ASSERT_EQ (d.sampleAt (i), 0.0) << i << " after " << ticks << " samples";
    }

    // clear() is that later reset, for a line allocated at construction.
    DspDelay line (5000);
    for (int i = 0; i < 9000; ++i)
        tick (line, 1.0, 1.0);
    line.clear();
    EXPECT_EQ (line.readPosition(), 0);
    for (int i = 0; i < line.capacity(); ++i)
        ASSERT_EQ (line.sampleAt (i), 0.0) << i;
}

TEST_F (DspMemory, DelayReadsReturnTheInputOfTheRequestedDelay)
{
    DspDelay d;
    d.reset (100);
    // Input n at sample n; after 300 samples the ring has wrapped past index 0 twice.
    for (int n = 0; n < 300; ++n)
    {
        const auto expectStep = n >= 7 ? n - 7.0 : 0.0;
        const auto expectLinear = n >= 8 ? n - 7.5 : 0.0;
        const auto expectCubic = n >= 7 ? n - 6.0 : 0.0; // integer d reads d - 1 samples back
        if (n > 0)
        {
            EXPECT_EQ (d.readStep (7.0), expectStep) << n;
            EXPECT_DOUBLE_EQ (d.readLinear (7.5), expectLinear) << n;
            EXPECT_DOUBLE_EQ (d.readCubic (7.0), expectCubic) << n;
            EXPECT_EQ (d.readTap (7), d.readStep (6.5)) << n; // the fixed-tap read is the same sample
        }
        d.write (n);
        d.step();
    }
    // Between integer delays the four-point cubic over 292..295 (y0 = 8 samples back), t = 0.75.
    EXPECT_DOUBLE_EQ (d.readCubic (7.25), 293.65625);
}

TEST_F (DspMemory, DelayReadsClampToTheFloorAndToMaxDelay)
{
    DspDelay d;
    d.reset (200000);
    for (int n = 1; n <= 250000; ++n)
        tick (d, n, 1.0);

    // After 250000 samples the input n was written 250001 - n samples ago.
    EXPECT_EQ (d.readStep (300000.0), 250001.0 - 200000.0);
    EXPECT_EQ (d.readStep (0.0), 250000.0); // raised to 1: the current sample is not yet written
    EXPECT_EQ (d.readStep (-5.0), 250000.0);
    EXPECT_EQ (d.readStep (nan), 250000.0);
    EXPECT_EQ (d.readCubic (0.0), 250000.0); // cubic floor is 2, whose y1 is one sample back

    // After the write of the current sample the floor is 0 and d = 0 reads it.
    d.write (-1.0);
    EXPECT_EQ (d.readStep (0.0), -1.0);
}

// The fast paths of the delay effects (a run of cubic reads at a fixed slot and fraction, a
// linear run located from its first and last read, two lines read as a pair) must give exactly
// the samples the single reads give. Their weak points are runs that cross a power of two of the
// read position or the end of the ring, so the trials aim there.
TEST_F (DspMemory, RunsAndPairsReadExactlyWhatSingleReadsRead)
{
    const auto same = [] (double a, double b) { return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b); };
    braidmix_test::NoiseSource rng (7);
    DspDelay line, twin;
    line.reset (400000);
    twin.reset (400000);
    const auto size = line.capacity();
    for (int i = 0; i < size + 1000; ++i)
    {
        line.write (rng.next (1.0));
        line.step();
        twin.write (rng.next (1.0));
        twin.step();
    }

    int cubicRuns = 0, linearRuns = 0;
    for (int trial = 0; trial < 40000; ++trial)
    {
        double d;
        switch (trial % 4)
        {
            case 0: d = 36.0 + rng.next (1.0) * 0.5 + 200000.0 * (rng.next (1.0) + 1.0); break;
            case 1: d = std::ldexp (1.0 + rng.next (1.0) * 1.0e-3, 4 + (int) (rng.nextInteger() % 15)); break;
            case 2: d = (double) (rng.nextInteger() % 300000) + std::ldexp ((double) (rng.nextInteger() & 0xffff), -16); break;
            default: d = 36.0 + std::nextafter (0.5, 1.0) * (double) (rng.nextInteger() % 1000); break;
        }
        const auto count = 1 + (int) (rng.nextInteger() % 64);
        int at = 0;
        // The read position q = at + size - d: runs from just below one power of two to above it
        // (size itself is also the end of the ring), or anywhere.
        switch (rng.nextInteger() % 4)
        {
            case 0: at = (int) d - (int) (rng.nextInteger() % 70); break;
            case 1: at = (int) d - (size - (1 << (14 + rng.nextInteger() % 5))) - (int) (rng.nextInteger() % 70); break;
            case 2: at = size - 1 - (int) (rng.nextInteger() % 80); break;
            default: at = (int) (rng.nextInteger() % (unsigned) size); break;
        }
        at = ((at % size) + size) % size;
        const auto written = rng.nextInteger() % 16 == 0 ? at : (at + size - 1) % size;
        DspDelayProbe::place (line, at, written);
        DspDelayProbe::place (twin, at, written);

        double pa, pb;
        DspDelay::readCubicPair (line, twin, d, pa, pb);
        ASSERT_TRUE (same (pa, line.readCubic (d)) && same (pb, twin.readCubic (d))) << "cubic pair, d " << d;
        DspDelay::readLinearPair (line, twin, d, pa, pb);
        ASSERT_TRUE (same (pa, line.readLinear (d)) && same (pb, twin.readLinear (d))) << "linear pair, d " << d;

        // Cursors read where the lines read, as long as they stand where the lines stand.
        const auto aheadA = line.readAhead();
        const auto aheadB = twin.readAhead();
        DspDelay::ReadAhead::readCubicPair (aheadA, aheadB, d, pa, pb);
        ASSERT_TRUE (same (pa, line.readCubic (d)) && same (pb, twin.readCubic (d))) << "read ahead, d " << d;

        DspDelay::CubicRun runA, runB;
        if (DspDelay::cubicRunPair (line, twin, d, count, runA, runB))
        {
            ++cubicRuns;
            for (int j = 0; j < count; ++j)
            {
                double a, b;
                DspDelay::cubicPairAt (runA, runB, j, a, b);
                ASSERT_TRUE (same (a, runA.at (j)) && same (b, runB.at (j)));
                ASSERT_TRUE (same (a, line.readCubic (d)) && same (b, twin.readCubic (d)))
                    << "cubic run, d " << d << " from " << at << ", read " << j << " of " << count;
                line.write (rng.next (1.0));
                line.step();
                twin.write (rng.next (1.0));
                twin.step();
            }
        }

        const auto r = line.readPosition();
        DspDelay::LinearRun run;
        if (d >= 1.0 && line.linearRun (d, count, run))
        {
            ++linearRuns;
            for (int j = 0; j < count; ++j)
            {
                ASSERT_TRUE (same (run.at (j), line.readLinear (d)))
                    << "linear run, d " << d << " from " << r << ", read " << j << " of " << count;
                line.write (rng.next (1.0));
                line.step();
            }
        }
    }
    // The trials must exercise both fast paths, not only their refusals.
    EXPECT_GT (cubicRuns, 5000);
    EXPECT_GT (linearRuns, 5000);
}

TEST_F (DspMemory, DelayRightAfterResetTheFloorIsZero)
{
    DspDelay d;
    d.reset (64);
    DspDelayProbe::memory (d)[d.capacity() - 1] = 8.0; // the slot half a sample behind readIndex 0
    DspDelayProbe::memory (d)[0] = 4.0;
    // readLinear (0.5) reads position -0.5: halfway between the last slot and slot 0.
    EXPECT_DOUBLE_EQ (d.readLinear (0.5), 6.0);
    EXPECT_EQ (d.readStep (0.0), 4.0);
}

TEST_F (DspMemory, DelayWithoutMemoryReadsZeroAndIgnoresWrites)
{
    DspData::failAllocationsAbove = 1000;
    for (const int requested : { 200000, 40000000 })
    {
        DspDelay d;
        d.reset (requested);
        EXPECT_FALSE (d.hasMemory()) << requested;
        // A request past the data limit still reports its own size rather than a shorter ring.
        EXPECT_EQ (d.capacity(), requested == 200000 ? 262144 : 67108864);
        d.write (1.0);
        d.step();
        d.write (2.0);
        EXPECT_EQ (d.readStep (1.0), 0.0);
        EXPECT_EQ (d.readLinear (1.5), 0.0);
        EXPECT_EQ (d.readCubic (2.0), 0.0);
        d.reset (requested); // clearing a line without memory is safe too
        EXPECT_FALSE (d.hasMemory());
    }
    DspData::failAllocationsAbove = 0;
}

TEST_F (DspMemory, DataResizeFallsBackAndKeepsOldFrames)
{
    DspData data;
    data.resize (8);
    for (int i = 0; i < 8; ++i)
        data.samples[i] = i + 1.0;
    data.resize (16);
    ASSERT_EQ (data.frames, 16);
    EXPECT_EQ (data.samples[7], 8.0);
    EXPECT_EQ (data.samples[8], 0.0);

    data.resize (16); // same size: cleared in place
    EXPECT_EQ (data.samples[7], 0.0);

    DspData::failAllocationsAbove = 600;
    DspData big;
    big.resize (100000);
    EXPECT_EQ (big.frames, 512);
    DspCosineTable fallbackTable;
    EXPECT_EQ (fallbackTable.data.frames, 512);
    DspData::failAllocationsAbove = 100;
    DspData small;
    small.resize (300);
    EXPECT_EQ (small.frames, 4);
    DspData::failAllocationsAbove = 0;
    // A shortened table is still read inside its bounds, one period over its own length.
    EXPECT_EQ (fallbackTable.lookup (0u), 1.0);
    EXPECT_NEAR (fallbackTable.lookup (0xFFFFFFFFu), 1.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------

/** Smallest possible module: doubles L, copies R, counts the samples it has run. */
struct GainState : DspState
{
    double samplesRun = 0.0;

    GainState() { reset (44100.0, 64); }

    void reset (double sampleRate, int vectorSize)
    {
        resetCommon (sampleRate, vectorSize);
        samplesRun = 0.0;
    }

    int perform (double* const inputs[4], double* const outputs[2], int n)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;
        for (int i = 0; i < n; ++i)
        {
            outputs[0][i] = 2.0 * inputs[0][i];
            outputs[1][i] = inputs[1][i];
            samplesRun += 1.0;
        }
        return error;
    }
};

TEST (DspStateProtocol, MissingArraysFailUntilResetAndEmptyBlocksDoNothing)
{
    std::vector<double> l (4, 1.0), r (4, 3.0), x (4, 0.0), y (4, 0.0), outL (4, -7.0), outR (4, -7.0);
    double* const inputs[4] = { l.data(), r.data(), x.data(), y.data() };
    double* const outputs[2] = { outL.data(), outR.data() };
    double* const missingY[4] = { l.data(), r.data(), x.data(), nullptr };
    double* const missingR[2] = { outL.data(), nullptr };

    GainState s;
    EXPECT_EQ (s.perform (inputs, outputs, 0), 0);
    EXPECT_EQ (s.vectorSize, 0);
    EXPECT_EQ (s.samplesRun, 0.0);
    EXPECT_EQ (outL[0], -7.0);

    for (const auto& [in, out] : { std::pair { missingY, outputs }, std::pair { inputs, missingR } })
    {
        s.reset (48000.0, 128);
        EXPECT_EQ (s.perform (in, out, 4), kDspErrorNullBuffer);
        // Sticky: complete arrays on the next block still fail and write nothing.
        EXPECT_EQ (s.perform (inputs, outputs, 3), kDspErrorNullBuffer);
        EXPECT_EQ (s.vectorSize, 3);
        EXPECT_EQ (outL[0], -7.0);
        EXPECT_EQ (s.samplesRun, 0.0);
    }

    s.reset (48000.0, 128);
    EXPECT_EQ (s.error, 0);
    EXPECT_EQ (s.sampleRate, 48000.0);
    EXPECT_EQ (s.perform (inputs, outputs, 4), 0);
    EXPECT_EQ (outL[3], 2.0);
    EXPECT_EQ (outR[3], 3.0);
}

} // namespace
