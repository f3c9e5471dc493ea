// TRANSIENT: onset detection on the mono peak envelope, the silent onset sample, the
// (1 − i/l)² window that follows it, and restarting the window on a new onset.

#include "effects/modules/Transient.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace
{
using namespace Braidmix::dsp;
using namespace braidmix_test;

/** 0 before `at`, `level` from `at` on. */
Signal step (int at, double level)
{
    return [=] (int i) { return i >= at ? level : 0.0; };
}

bool anyOutput (const Stereo& out)
{
    const auto nonZero = [] (double v) { return v != 0.0; };
    return std::any_of (out.l.begin(), out.l.end(), nonZero) || std::any_of (out.r.begin(), out.r.end(), nonZero);
}

/** The onset sample at `onset` is silent, then `length` samples pass under (1 − i/length)² applied
    to a constant input, then silence. */
void expectWindow (const std::vector<double>& out, int onset, double length, double input, int silenceAfter)
{
    EXPECT_EQ (0.0, out[(size_t) onset]) << "the onset sample itself is silent";
    const auto passing = (int) std::ceil (length);
    for (int i = 0; i < passing; ++i)
    {
        const auto fall = 1.0 - i / length;
        ASSERT_NEAR (input * fall * fall, out[(size_t) (onset + 1 + i)], 1e-12) << "window sample " << i;
    }
    for (int i = onset + 1 + passing; i < onset + 1 + passing + silenceAfter; ++i)
        ASSERT_EQ (0.0, out[(size_t) i]) << "sample " << i << " after the window";
}

struct WindowCase
{
    double sampleRate;
    double x;
    double length; // samples: 20 ms at X = 0, 250 ms at X = 1
};

void PrintTo (const WindowCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz, X " << c.x << ", l " << c.length;
}

class TransientWindowTest : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (TransientWindowTest, OnsetIsSilentThenTheWindowFallsToZero)
{
    const auto c = GetParam();
    auto state = std::make_unique<TransientState>();
    state->reset (c.sampleRate, 64);

    // Left 0.8 and right 1.2: the mono level is 1, a rise well above the -6 dB threshold of Y = 0.
    const auto onset = 100;
    const auto n = onset + (int) c.length + 3000;
    const auto out = render (*state, n, step (onset, 0.8), step (onset, 1.2), constant (c.x), constant (0.0));

    for (int i = 0; i < onset; ++i)
        ASSERT_EQ (0.0, out.l[(size_t) i]);
    expectWindow (out.l, onset, c.length, 0.8, 2000);
    expectWindow (out.r, onset, c.length, 1.2, 2000);
}

INSTANTIATE_TEST_SUITE_P (TransientTest, TransientWindowTest,
                          ::testing::Values (WindowCase { 44100.0, 0.0, 882.0 }, WindowCase { 44100.0, 1.0, 11025.0 },
                                             WindowCase { 48000.0, 0.0, 960.0 }, WindowCase { 48000.0, 1.0, 12000.0 },
                                             // 230 × 0.25^1.5 + 20 = 48.75 ms: a fractional length passes ceil(l) samples.
                                             WindowCase { 44100.0, 0.25, 2149.875 }));

/** The threshold falls from -6 dB (Y = 0) to -34 dB (Y = 1) and applies to the mono sum. */
TEST (TransientTest, OnsetThresholdFollowsYOnTheMonoLevel)
{
    struct Case
    {
        double y, left, right;
        bool triggers;
    };
    const Case cases[] = {
        { 0.0, 0.45, 0.45, false }, // -6 dB is about 0.501
        { 0.0, 0.55, 0.55, true },
        { 1.0, 0.018, 0.018, false }, // -34 dB is about 0.020
        { 1.0, 0.022, 0.022, true },
        { 0.5, 0.04, 0.04, false }, // -27 dB is about 0.0447
        { 0.5, 0.05, 0.05, true },
        { 0.0, 1.0, 0.0, false }, // one side only: mono 0.5
        { 0.0, 0.0, 1.2, true }, // mono 0.6
        { 1.0, 1.0, -1.0, false }, // opposite polarity cancels in the mono sum
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "Y " << c.y << " L " << c.left << " R " << c.right);
        auto state = std::make_unique<TransientState>();
        const auto out = render (*state, 2000, step (50, c.left), step (50, c.right), constant (0.0), constant (c.y));
        EXPECT_EQ (c.triggers, anyOutput (out));
    }
}

TEST (TransientTest, SilenceAndSlowFadeInsNeverTrigger)
{
    const Signal silence = [] (int) { return 0.0; };
    const Signal fadeIn = [] (int i) { return std::min (1.0, i / 4410.0); }; // 100 ms to full scale

    for (const auto& input : { silence, fadeIn })
    {
        auto state = std::make_unique<TransientState>();
        // Y = 1: the most sensitive threshold, about 0.02 per sample.
        EXPECT_FALSE (anyOutput (render (*state, 20000, input, input, constant (0.0), constant (1.0))));
    }
}

/** A second onset restarts the window whether the first one is still open or has ended. */
TEST (TransientTest, NewOnsetRestartsTheWindow)
{
    for (const auto second : { 310, 1500 })
    {
        SCOPED_TRACE (second);
        auto state = std::make_unique<TransientState>();
        // Y = 1 (threshold about 0.02): 0 → 0.25 at sample 10, then 0.25 → 1 at `second`.
        const Signal input = [second] (int i) { return i >= second ? 1.0 : (i >= 10 ? 0.25 : 0.0); };
        const auto out = render (*state, second + 3000, input, input, constant (0.0), constant (1.0));

        EXPECT_EQ (0.0, out.l[10]);
        const auto firstEnd = std::min (second, 10 + 1 + 882);
        for (int i = 11; i < second; ++i)
        {
            const auto fall = 1.0 - (i - 11) / 882.0;
            ASSERT_NEAR (i < firstEnd ? 0.25 * fall * fall : 0.0, out.l[(size_t) i], 1e-12) << "sample " << i;
        }
        expectWindow (out.l, second, 882.0, 1.0, 1000);
    }
}

/** The envelope releases over 250 ms, so a second hit of the same level after a pause only counts
    once the envelope has fallen more than -6 dB below it (Y = 0): after about 173 ms. */
TEST (TransientTest, ReleaseDecidesWhetherARepeatedHitCounts)
{
    struct Case
    {
        double sampleRate, gapMs;
        bool triggers;
    };
    for (const auto c : { Case { 44100.0, 140.0, false }, Case { 44100.0, 200.0, true },
                          Case { 96000.0, 140.0, false }, Case { 96000.0, 200.0, true } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, gap " << c.gapMs << " ms");
        auto state = std::make_unique<TransientState>();
        state->reset (c.sampleRate, 64);
        const auto second = 200 + (int) (c.sampleRate * 0.001 * c.gapMs);
        const Signal hits = [second] (int i) { return (i >= 100 && i < 200) || i >= second ? 1.0 : 0.0; };
        const auto out = render (*state, second + 100, hits, hits, constant (0.0), constant (0.0));

        EXPECT_EQ (0.0, out.l[(size_t) second]);
        EXPECT_EQ (c.triggers ? 1.0 : 0.0, out.l[(size_t) second + 1]);
    }
}

/** A rise spread over two samples (0 → 0.6 → 1.2 at Y = 0, each step above -6 dB) is one onset:
    the flag must fall back before the next trigger. */
TEST (TransientTest, ConsecutiveRisingSamplesTriggerOnce)
{
    auto state = std::make_unique<TransientState>();
    const Signal input = [] (int i) { return i < 100 ? 0.0 : (i == 100 ? 0.6 : 1.2); };
    const auto out = render (*state, 2000, input, input, constant (0.0), constant (0.0));
    expectWindow (out.l, 100, 882.0, 1.2, 500);
}

TEST (TransientTest, ResetClearsTheDetector)
{
    auto state = std::make_unique<TransientState>();

    // A held level leaves the envelope up; after a reset the same step must trigger again.
    state->reset (44100.0, 64);
    const auto first = render (*state, 3000, step (20, 1.0), step (20, 1.0), constant (0.3), constant (0.0));
    render (*state, 500, step (0, 1.0), step (0, 1.0), constant (0.9), constant (0.7));
    state->reset (96000.0, 64);
    state->reset (44100.0, 64);
    const auto again = render (*state, 3000, step (20, 1.0), step (20, 1.0), constant (0.3), constant (0.0));
    EXPECT_TRUE (anyOutput (first));
    EXPECT_EQ (first.l, again.l);
}

} // namespace
