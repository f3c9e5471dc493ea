// CHORE, PHASED and DRILLA. Expected values come from the effects' stated behaviour (delay
// range and rate, transfer function of the allpass chain, chunk and group lengths on the tempo
// grid), measured from the outside with ramps, sines and impulses.

#include "effects/modules/Chore.h"
#include "effects/modules/Drilla.h"
#include "effects/modules/Phased.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using namespace Braidmix::dsp;
using namespace braidmix_test;

constexpr double pi = 3.14159265358979323846;

//==============================================================================
// CHORE

/** With Y = 0 the output is (in + delayed) / 2, so a ramp input reveals the delay in samples. */
struct ChoreSweepCase
{
    double sampleRate;
    double x;
    double seconds;
    double lowMs, highMs; // expected extremes of the delay
    double toleranceSamples;
    int downwardCrossings; // sweeps through the middle of the range
};

void PrintTo (const ChoreSweepCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, X " << c.x << ", " << c.seconds << " s";
}

class ChoreSweepTest : public ::testing::TestWithParam<ChoreSweepCase>
{
};

TEST_P (ChoreSweepTest, DelayStaysInRangeAndSweepsAtTheRate)
{
    const auto c = GetParam();
    auto state = std::make_unique<ChoreState>();
    state->reset (c.sampleRate, 64);

    const auto n = (int) (c.sampleRate * c.seconds);
    const auto out = render (*state, n, Input { [] (int i) { return (double) i; }, [] (int i) { return -0.5 * i; }, constant (c.x), constant (0.0) });

    // The cubic read at a delay d returns the input of d − 1 samples earlier (± 0.1 in between).
    const auto ms = c.sampleRate * 0.001;
    const auto low = ms * c.lowMs - 1.0;
    const auto high = ms * c.highMs - 1.0;
    const auto middle = ms * 0.5 * (11.0 + 30.0) - 1.0;

    double minDelay = 1e9, maxDelay = -1e9, previous = 0.0;
    int crossings = 0;
    const auto firstFull = (int) (ms * 30.0) + 4; // the line holds the ramp from here on
    for (int i = firstFull; i < n; ++i)
    {
        const auto inL = (double) i;
        const auto inR = -0.5 * i;
        const auto delayL = inL - (2.0 * out.l[(size_t) i] - inL);
        const auto delayR = (inR - (2.0 * out.r[(size_t) i] - inR)) / -0.5;
        ASSERT_NEAR (delayL, delayR, 1e-6) << "both channels share one LFO, at sample " << i;

        minDelay = std::min (minDelay, delayL);
        maxDelay = std::max (maxDelay, delayL);
        if (i > firstFull && previous >= middle && delayL < middle)
            ++crossings;
        previous = delayL;
    }

    EXPECT_NEAR (low, minDelay, c.toleranceSamples);
    EXPECT_NEAR (high, maxDelay, c.toleranceSamples);
    EXPECT_EQ (c.downwardCrossings, crossings);
}

INSTANTIATE_TEST_SUITE_P (ChoreTest, ChoreSweepTest,
                          ::testing::Values (
                              // X = 0: 0.001 Hz, so over a quarter second the delay barely leaves 11 ms.
                              ChoreSweepCase { 44100.0, 0.0, 0.25, 11.0, 11.0, 0.6, 0 },
                              ChoreSweepCase { 44100.0, 1.0, 1.0, 11.0, 30.0, 0.3, 8 },
                              ChoreSweepCase { 48000.0, 1.0, 1.0, 11.0, 30.0, 0.3, 8 },
                              // X = 0.5: 7.999 × 0.5^2.5 + 0.001 ≈ 1.415 Hz, one downward crossing in the first second.
                              ChoreSweepCase { 44100.0, 0.5, 1.0, 11.0, 30.0, 0.3, 1 }));

/** An impulse: half of it passes dry, the other half comes back once near 11 ms (Y = 0) or
    keeps coming back through the feedback (Y = 1). */
TEST (ChoreTest, ImpulseIsHalfDryHalfDelayedAndRecirculatesOnlyWithY)
{
    for (const auto y : { 0.0, 1.0 })
    {
        SCOPED_TRACE (y);
        auto state = std::make_unique<ChoreState>();
        const auto out = render (*state, 2000, Input { impulse (1.0), impulse (-2.0), constant (0.0), constant (y) });

        EXPECT_EQ (0.5, out.l[0]);
        EXPECT_EQ (-1.0, out.r[0]);

        // 11 ms at 44100 Hz is 485.1 samples; the cubic read spreads the impulse over four samples.
        double firstEcho = 0.0, beforeEcho = 0.0, secondRegion = 0.0;
        for (int i = 1; i < 2000; ++i)
        {
            const auto v = out.l[(size_t) i];
            if (i <= 486) // until the saturated feedback comes back, right is exactly −2 × left
                EXPECT_EQ (-2.0 * v, out.r[(size_t) i]);
            if (i < 483)
                beforeEcho += std::fabs (v);
            else if (i <= 486)
                firstEcho += v;
            else
                secondRegion += std::fabs (v);
        }
        EXPECT_EQ (0.0, beforeEcho);
        EXPECT_NEAR (0.5, firstEcho, 1e-4); // the delay creeps by 4e-5 samples per sample meanwhile
        if (y == 0.0)
            EXPECT_EQ (0.0, secondRegion);
        else
            EXPECT_GT (secondRegion, 0.01);
    }
}

/** On a DC input the feedback settles where v = dc + g × tanh(v), g = 0.98 × Y; the output is
    (dc + v) / 2. Without the tanh the loop would run up to dc / (1 − g). */
TEST (ChoreTest, FeedbackSettlesThroughTheSaturation)
{
    struct Case
    {
        double y, dcLeft, dcRight;
    };
    for (const auto c : { Case { 1.0, 4.0, -1.0 }, Case { 0.25, 1.0, 0.0 }, Case { 0.0, 1.0, -3.0 } })
    {
        SCOPED_TRACE (c.y);
        auto state = std::make_unique<ChoreState>();
        const auto n = 3 * 44100;
        const auto out = render (*state, n, Input { constant (c.dcLeft), constant (c.dcRight), constant (1.0), constant (c.y) });

        const auto settled = [g = 0.98 * c.y] (double dc) {
            auto v = dc;
            for (int k = 0; k < 500; ++k)
                v = dc + g * std::tanh (v);
            return 0.5 * dc + 0.5 * v;
        };
        EXPECT_NEAR (settled (c.dcLeft), out.l[(size_t) n - 1], 1e-9);
        EXPECT_NEAR (settled (c.dcRight), out.r[(size_t) n - 1], 1e-9);
    }
}

//==============================================================================
// PHASED

/** The documented structure: six stages (z⁻¹ − a) / (1 − a z⁻¹), the chain's previous output fed
    back with gain f, and an equal sum with the dry signal. Small signals keep tanh linear. */
std::complex<double> phasedResponse (double w, double a, double f)
{
    const auto zi = std::polar (1.0, -w);
    const auto stage = (zi - a) / (1.0 - a * zi);
    const auto chain = std::pow (stage, 6);
    return 0.5 * (1.0 + chain / (1.0 - f * zi * chain));
}

/** Least-squares amplitude of a sine of frequency w (rad/sample) in y[from, to). */
double sineAmplitude (const std::vector<double>& y, double w, int from, int to)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = from; i < to; ++i)
    {
        const auto s = std::sin (w * i), c = std::cos (w * i);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y[(size_t) i] * s;
        yc += y[(size_t) i] * c;
    }
    const auto det = ss * cc - sc * sc;
    const auto bs = (ys * cc - yc * sc) / det;
    const auto bc = (yc * ss - ys * sc) / det;
    return std::sqrt (bs * bs + bc * bc);
}

struct PhasedCase
{
    double x, y;
};

void PrintTo (const PhasedCase& c, std::ostream* os)
{
    *os << "X " << c.x << ", Y " << c.y;
}

class PhasedResponseTest : public ::testing::TestWithParam<PhasedCase>
{
};

/** With X and Y held, the effect is a fixed filter: the gain at the deepest notch, at a peak
    and at two ordinary frequencies matches the allpass chain, and is the same one second later
    (there is no LFO). The other channel, fed silence, stays exactly silent. */
TEST_P (PhasedResponseTest, HeldControlsGiveTheAllpassChainResponse)
{
    const auto c = GetParam();
    const auto sr = 44100.0;
    const auto a = 0.1 * c.x + 0.88;
    const auto f = 0.97 * std::sqrt (c.y);

    // Deepest notch and highest peak above 20 Hz, found on a fine grid.
    double notchW = 0, peakW = 0, notchGain = 1e9, peakGain = -1;
    for (double w = 2 * pi * 20 / sr; w < pi; w += 1e-5)
    {
        const auto g = std::abs (phasedResponse (w, a, f));
        if (g < notchGain)
            notchGain = g, notchW = w;
        if (g > peakGain)
            peakGain = g, peakW = w;
    }

    const double frequencies[] = { notchW, peakW, 2 * pi * 1000 / sr, 2 * pi * 7000 / sr };
    const auto n = (int) (3 * sr);
    const auto amplitude = 1e-4;

    for (int k = 0; k < 4; ++k)
    {
        const auto w = frequencies[k];
        SCOPED_TRACE (w * sr / (2 * pi));
        const auto sine = [w, amplitude] (int i) { return amplitude * std::sin (w * i); };
        const auto silence = constant (0.0);
        const bool onLeft = k % 2 == 0;

        auto state = std::make_unique<PhasedState>();
        const auto out = render (*state, n, Input { onLeft ? sine : silence, onLeft ? silence : sine, constant (c.x), constant (c.y) });
        const auto& driven = onLeft ? out.l : out.r;
        const auto& quiet = onLeft ? out.r : out.l;

        const auto expected = std::abs (phasedResponse (w, a, f));
        const auto early = sineAmplitude (driven, w, (int) (1.0 * sr), (int) (1.5 * sr)) / amplitude;
        const auto late = sineAmplitude (driven, w, (int) (2.5 * sr), n) / amplitude;
        EXPECT_NEAR (expected, early, 0.005 + 0.01 * expected);
        EXPECT_NEAR (expected, late, 0.005 + 0.01 * expected);
        EXPECT_TRUE (std::all_of (quiet.begin(), quiet.end(), [] (double v) { return v == 0.0; }));
    }
}

INSTANTIATE_TEST_SUITE_P (PhasedTest, PhasedResponseTest,
                          ::testing::Values (PhasedCase { 0.0, 0.0 }, PhasedCase { 0.5, 0.0 }, PhasedCase { 1.0, 0.0 },
                                             PhasedCase { 0.5, 1.0 }, PhasedCase { 0.2, 0.25 }));

//==============================================================================
// DRILLA

struct DrillaCase
{
    double sampleRate;
    double tempo;
    double x;
    double chunk; // samples
    int firstGroup; // chunks in the first group
    int secondGroup; // differs from the first when the group length is fractional
};

void PrintTo (const DrillaCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, " << c.tempo << " BPM, X " << c.x;
}

class DrillaGridTest : public ::testing::TestWithParam<DrillaCase>
{
};

/** An impulse just after the start of each of the first two groups comes back once at the same
    place in every later chunk of its group (chunk c replays the input from c chunks earlier) and
    never in the next group. */
TEST_P (DrillaGridTest, ImpulseRepeatsOncePerChunkOfItsGroup)
{
    const auto c = GetParam();
    auto state = std::make_unique<DrillaState>();
    state->reset (c.sampleRate, 64);
    state->setTempo (c.tempo);

    const auto secondStart = (int) std::ceil (c.firstGroup * c.chunk) + 2;
    const auto n = (int) ((c.firstGroup + c.secondGroup + 1) * c.chunk);
    const auto impulses = [secondStart] (int i) { return i == 0 || i == secondStart ? 1.0 : 0.0; };
    const auto out = render (*state, n,
                             Input { impulses, [impulses] (int i) { return -impulses (i); }, constant (c.x), constant (1.0) });

    // The mix glides in from 0: the impulse's own sample is partly dry, and the next one shows
    // the live chunk, which reads one sample back.
    std::vector<bool> expected ((size_t) n, false);
    EXPECT_GT (out.l[0], 0.99);
    for (const auto at : { 0, 1, secondStart, secondStart + 1 })
    {
        EXPECT_NE (0.0, out.l[(size_t) at]) << "sample " << at;
        expected[(size_t) at] = true;
    }

    const auto expectRepeats = [&] (int origin, int group) {
        for (int chunk = 1; chunk < group; ++chunk)
        {
            const auto at = origin + chunk * c.chunk;
            double sum = 0.0;
            for (auto i = (int) std::floor (at); i <= (int) std::ceil (at); ++i)
            {
                expected[(size_t) i] = true;
                sum += out.l[(size_t) i];
            }
            EXPECT_GT (sum, 0.1) << "no repeat in chunk " << chunk << " after sample " << origin;
            EXPECT_LE (sum, 1.0 + 1e-12);
        }
    };
    expectRepeats (0, c.firstGroup);
    expectRepeats (secondStart, c.secondGroup);

    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (-out.l[(size_t) i], out.r[(size_t) i]);
        if (! expected[(size_t) i])
            ASSERT_EQ (0.0, out.l[(size_t) i]) << "unexpected output at sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (DrillaTest, DrillaGridTest,
                          ::testing::Values (
                              // 120 BPM, X = 1: one beat (500 ms) in groups of 4; X = 0: 1/64 beat (7.8125 ms) in 16.
                              DrillaCase { 44100.0, 120.0, 1.0, 22050.0, 4, 4 },
                              DrillaCase { 44100.0, 120.0, 0.0, 344.53125, 16, 16 },
                              // Every other row of the chunk table; 6 X + 1 = 2.5 rounds away from zero to 3.
                              DrillaCase { 44100.0, 120.0, 0.125, 689.0625, 15, 14 }, // groups of 14.5: 15, then 14
                              DrillaCase { 44100.0, 120.0, 0.25, 1378.125, 13, 13 },
                              DrillaCase { 44100.0, 120.0, 0.5, 2756.25, 10, 10 },
                              DrillaCase { 44100.0, 120.0, 0.625, 5512.5, 9, 8 }, // groups of 8.5
                              DrillaCase { 44100.0, 120.0, 0.75, 11025.0, 7, 7 },
                              // The tempo scales the chunk; the sample rate converts it to samples.
                              DrillaCase { 44100.0, 60.0, 1.0, 44100.0, 4, 4 },
                              DrillaCase { 48000.0, 240.0, 1.0, 12000.0, 4, 4 }));

TEST (DrillaTest, ZeroYPassesTheInputUnchanged)
{
    struct Case
    {
        double tempo, x;
    };
    for (const auto c : { Case { 120.0, 0.0 }, Case { 120.0, 1.0 }, Case { 200.0, 0.37 }, Case { 20.0, 0.8 } })
    {
        SCOPED_TRACE (c.x);
        auto state = std::make_unique<DrillaState>();
        state->setTempo (c.tempo);
        const Input in { noise (1.0, 5), noise (1.0, 6), constant (c.x), constant (0.0) };
        const auto out = render (*state, 50000, in);
        for (int i = 0; i < 50000; ++i)
        {
            ASSERT_EQ (in.l (i), out.l[(size_t) i]);
            ASSERT_EQ (in.r (i), out.r[(size_t) i]);
        }
    }
}

} // namespace
