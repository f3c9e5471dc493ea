// SATURATE, FOLD, LOFI, RING, RING TRASHER and PAN AMP: the amplitude shapers without filters
// or delays. Expected values are derived by hand from the stated behaviour, not by re-running
// the effect's formulas.

#include "effects/modules/Fold.h"
#include "effects/modules/GainPan.h"
#include "effects/modules/Lofi.h"
#include "effects/modules/Ring.h"
#include "effects/modules/RingTrasher.h"
#include "effects/modules/Saturate.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace
{
using namespace Braidmix::dsp;
using namespace braidmix_test;

/** Upward zero crossings per second of a signal at the given sample rate. */
double crossingsPerSecond (const std::vector<double>& s, double sampleRate)
{
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] <= 0.0 && s[i] > 0.0)
            ++crossings;
    return crossings * sampleRate / (double) s.size();
}

// ---------------------------------------------------------------------------------------------
// What all six share beyond the module contract: robustness against absurd input levels.

template <typename State>
class DistortionCommon : public ::testing::Test
{
};

using AllDistortionStates =
    ::testing::Types<SaturateState, FoldState, LofiState, RingState, RingTrasherState, GainPanState>;
TYPED_TEST_SUITE (DistortionCommon, AllDistortionStates);

TYPED_TEST (DistortionCommon, LoudNoiseWithMovingControlsStaysFinite)
{
    auto state = std::make_unique<TypeParam>();
    const auto sweep = [] (int i) { return 0.5 + 0.5 * std::sin (i * 0.0011); };
    const auto jumpY = [] (int i) { return (i / 300) % 2 == 0 ? 1.0 : 0.2; };

    for (const auto amplitude : { 1000.0, 1.0e30 })
    {
        const auto out = render (*state, 20000, noise (amplitude, 7), noise (amplitude, 8), sweep, jumpY);
        for (size_t i = 0; i < out.l.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.l[i])) << "amplitude " << amplitude << " sample " << i;
            ASSERT_TRUE (std::isfinite (out.r[i])) << "amplitude " << amplitude << " sample " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The four effects with a Y mix pass the input untouched while the mix stays at 0.

template <typename State>
class DistortionDryAtZeroMix : public ::testing::Test
{
};

using MixedStates = ::testing::Types<SaturateState, FoldState, RingState, RingTrasherState>;
TYPED_TEST_SUITE (DistortionDryAtZeroMix, MixedStates);

TYPED_TEST (DistortionDryAtZeroMix, YZeroPassesTheInputExactly)
{
    for (const auto x : { 0.0, 0.5, 1.0 })
    {
        auto state = std::make_unique<TypeParam>();
        const auto inL = noise (0.9, 9);
        const auto inR = noise (0.9, 10);
        const auto out = render (*state, 2000, inL, inR, constant (x), constant (0.0));
        for (int i = 0; i < 2000; ++i)
        {
            ASSERT_EQ (out.l[(size_t) i], inL (i)) << "X " << x << " sample " << i;
            ASSERT_EQ (out.r[(size_t) i], inR (i)) << "X " << x << " sample " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The glide times: at 1 kHz one step of a 30 ms glide moves 1/30 of the way, 60 ms 1/60,
// 120 ms 1/120, and the first sample already uses the updated values.

TEST (DistortionGlides, FirstSampleAfterResetUsesOneStepOfEachGlide)
{
    const auto firstSample = [] (auto& state, double l, double r, double x, double y) {
        state.reset (1000.0, 1);
        return render (state, 1, constant (l), constant (r), constant (x), constant (y));
    };
    SaturateState saturate;
    FoldState fold;
    GainPanState gainPan;

    const double satA = std::tanh (0.5 * (20.0 / 30.0)); // drive one step toward 20
    const double foldA = std::sin (0.5 * (40.0 / 120.0)); // drive one step toward 40
    const double panGain = std::pow (1.0 / 60.0, 1.5) * 1.5;

    struct Case
    {
        const char* name;
        Stereo out;
        double expectedL, expectedR;
    };
    const Case cases[] = {
        { "SATURATE", firstSample (saturate, 0.5, 0.5, 1.0, 1.0), 0.5 + (satA - 0.5) / 30.0, 0.5 + (satA - 0.5) / 30.0 },
        { "FOLD", firstSample (fold, 0.5, 0.5, 1.0, 1.0), 0.5 + (foldA - 0.5) / 60.0, 0.5 + (foldA - 0.5) / 60.0 },
        // pan has only reached 1/60: the left side is untouched, the right scaled by 2 × pan.
        { "PAN AMP", firstSample (gainPan, 1.0, 1.0, 1.0, 1.0), panGain, panGain * (2.0 / 60.0) },
    };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.out.l[0], c.expectedL) << c.name;
        EXPECT_DOUBLE_EQ (c.out.r[0], c.expectedR) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// SATURATE and FOLD shape the mid signal, so a full mix is mono.

TEST (DistortionSaturate, FullMixIsTheSaturatedMidOnBothChannels)
{
    for (const auto x : { 0.0, 0.6, 1.0 })
    {
        SaturateState state;
        const auto drive = std::pow (x, 1.5) * 19.0 + 1.0;
        const auto inL = [] (int i) { return 0.7 * std::sin (i * 0.05); };
        const auto inR = noise (0.6, 11);
        // 3 s is a hundred glide time constants.
        const auto out = render (state, 132300, inL, inR, constant (x), constant (1.0));
        for (int i = 132000; i < 132300; ++i)
        {
            const auto mid = (inL (i) + inR (i)) * 0.5;
            const auto expected = std::tanh (drive * std::fabs (mid)) * (mid < 0.0 ? -1.0 : 1.0);
            ASSERT_NEAR (out.l[(size_t) i], expected, 1.0e-9) << "X " << x << " sample " << i;
            ASSERT_NEAR (out.r[(size_t) i], out.l[(size_t) i], 1.0e-12) << "X " << x << " sample " << i;
        }
    }
}

TEST (DistortionFold, FullDriveFoldsAMidOfOneTenthToSinFour)
{
    struct Case
    {
        double l, r, expected;
    };
    // sin (40 × 0.1) ≈ −0.757, mirrored for a negative mid; both channels carry it.
    const Case cases[] = { { 0.0, 0.2, std::sin (4.0) }, { -0.2, 0.0, -std::sin (4.0) }, { 0.1, 0.1, std::sin (4.0) } };

    for (const auto& c : cases)
    {
        FoldState state;
        // The 120 ms drive glide needs about 30 time constants to settle to 1e-12: 10 s.
        const auto out = render (state, 441000, constant (c.l), constant (c.r), constant (1.0), constant (1.0), 512);
        EXPECT_NEAR (out.l.back(), c.expected, 1.0e-9) << c.l << ", " << c.r;
        EXPECT_NEAR (out.r.back(), c.expected, 1.0e-9) << c.l << ", " << c.r;
    }
}

// ---------------------------------------------------------------------------------------------
// LOFI acts at once: levels from Y, hold period from X.

TEST (DistortionLofi, QuantiserLevels)
{
    struct Case
    {
        double y, input, expected;
    };
    // Levels sit at (k ± 0.25) / e: an exact k / e gives (k − 0.25) / e, so silence is −0.25 / e.
    const Case cases[] = {
        { 0.0, 0.0, -0.25 }, { 0.0, 0.1, 0.25 }, { 0.0, 0.6, 0.75 }, { 0.0, -0.3, -0.25 }, { 0.0, -0.7, -0.75 }, { 0.0, 1.0, 0.75 }, { 1.0, 0.0, -0.015625 }, { 1.0, 0.3, 0.296875 }, { 0.5, 0.0, -0.25 / 4.75 }, // e = 0.25 × 15 + 1
    };

    for (const auto& c : cases)
    {
        LofiState state;
        // X = 1 holds for one sample: every sample is captured, the first one included.
        const auto out = render (state, 3, constant (c.input), constant (c.input), constant (1.0), constant (c.y));
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_DOUBLE_EQ (out.l[i], c.expected) << "Y " << c.y << " input " << c.input;
            EXPECT_DOUBLE_EQ (out.r[i], c.expected) << "Y " << c.y << " input " << c.input;
        }
    }
}

TEST (DistortionLofi, HoldPeriods)
{
    struct Case
    {
        double x;
        int firstCapture;
        std::set<int> gaps;
        int captures; // in the first 710 samples
    };
    // Period (1 − X)^1.5 × 63 + 1: 64 at X = 0, 1 at X = 1, and 8.875 at X = 0.75, where the
    // holds alternate between 9 and 8 samples (seven of 9, one of 8 per 71 samples).
    const Case cases[] = {
        { 0.0, 63, { 64 }, 11 },
        { 1.0, 0, { 1 }, 710 },
        { 0.75, 8, { 8, 9 }, 80 },
    };

    for (const auto& c : cases)
    {
        LofiState state;
        // With Y = 0 an integer input k quantises to k − 0.25, so the output names the sample
        // it was captured from; the right channel carries −k (giving −k − 0.25).
        const auto out = render (
            state, 710, [] (int i) { return (double) i; }, [] (int i) { return (double) -i; }, constant (c.x),
            constant (0.0));

        std::vector<int> captures;
        for (int i = 0; i < 710; ++i)
        {
            const auto l = out.l[(size_t) i];
            const auto r = out.r[(size_t) i];
            if (l == i - 0.25)
            {
                captures.push_back (i);
                EXPECT_EQ (r, -i - 0.25) << "X " << c.x << " sample " << i;
            }
            else if (i == 0 || captures.empty())
            {
                EXPECT_EQ (l, 0.0) << "X " << c.x << ": nothing before the first capture, sample " << i;
                EXPECT_EQ (r, 0.0) << "X " << c.x << ": nothing before the first capture, sample " << i;
            }
            else
            {
                EXPECT_EQ (l, out.l[(size_t) i - 1]) << "X " << c.x << " sample " << i;
                EXPECT_EQ (r, out.r[(size_t) i - 1]) << "X " << c.x << " sample " << i;
            }
        }

        ASSERT_FALSE (captures.empty()) << "X " << c.x;
        EXPECT_EQ (captures.front(), c.firstCapture) << "X " << c.x;
        EXPECT_EQ ((int) captures.size(), c.captures) << "X " << c.x;
        std::set<int> gaps;
        for (size_t k = 1; k < captures.size(); ++k)
            gaps.insert (captures[k] - captures[k - 1]);
        EXPECT_EQ (gaps, c.gaps) << "X " << c.x;
    }
}

TEST (DistortionLofi, SilenceAtTheCoarsestSettingWaitsForTheFirstCapture)
{
    LofiState state;
    const auto out = render (state, 200, constant (0.0), constant (0.0), constant (0.0), constant (0.0));
    for (size_t i = 0; i < 200; ++i)
    {
        EXPECT_EQ (out.l[i], i < 63 ? 0.0 : -0.25) << i;
        EXPECT_EQ (out.r[i], i < 63 ? 0.0 : -0.25) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// PAN AMP: linear balance law each side of the centre, gain 1.5 × Y^1.5.

TEST (DistortionPanAmp, SettledGains)
{
    struct Case
    {
        double x, y, gainL, gainR;
    };
    const Case cases[] = {
        { 0.5, 1.0, 1.5, 1.5 }, { 0.5, 0.0, 0.0, 0.0 }, { 0.0, 1.0, 1.5, 0.0 }, { 1.0, 1.0, 0.0, 1.5 }, { 0.25, 1.0, 1.5, 0.75 }, { 0.75, 1.0, 0.75, 1.5 }, { 0.75, 0.64, 0.384, 0.768 }, // 0.64^1.5 = 0.512
    };

    for (const auto& c : cases)
    {
        GainPanState state;
        // 3 s is fifty time constants of the 60 ms glide.
        const auto out = render (state, 132300, constant (0.8), constant (-0.6), constant (c.x), constant (c.y), 441);
        EXPECT_NEAR (out.l.back(), 0.8 * c.gainL, 1.0e-9) << "X " << c.x << " Y " << c.y;
        EXPECT_NEAR (out.r.back(), -0.6 * c.gainR, 1.0e-9) << "X " << c.x << " Y " << c.y;
    }
}

// ---------------------------------------------------------------------------------------------
// The ring modulators' oscillator pitch from X: notes 36..107.

TEST (DistortionRing, OscillatorPitchFollowsX)
{
    struct Case
    {
        double x, hz;
    };
    const Case cases[] = { { 0.0, 65.406 }, { 0.5, 508.36 }, { 1.0, 3951.07 } };

    for (const auto& c : cases)
    {
        RingState state;
        // A constant input of 1 at full mix leaves the oscillator itself.
        render (state, 44100, constant (1.0), constant (1.0), constant (c.x), constant (1.0));
        const auto out =
            render (state, 441000, constant (1.0), constant (1.0), constant (c.x), constant (1.0), 64, 44100);
        EXPECT_NEAR (crossingsPerSecond (out.l, 44100.0), c.hz, 0.15) << "X " << c.x;
        EXPECT_EQ (out.l, out.r);
    }
}

TEST (DistortionRing, OscillatorStartsAtCosineZeroAfterReset)
{
    RingState state;
    render (state, 1000, constant (1.0), constant (1.0), constant (0.3), constant (1.0));
    state.reset (44100.0, 64);
    EXPECT_EQ (state.phase, 0u);
    // Mix is one 60 ms step in, but with cos (0) = 1 the modulated input equals the dry one.
    const auto out = render (state, 1, constant (0.4), constant (-0.4), constant (0.3), constant (1.0));
    EXPECT_EQ (out.l[0], 0.4);
    EXPECT_EQ (out.r[0], -0.4);
}

TEST (DistortionRingTrasher, SilentInputStaysSilentWhateverX)
{
    for (const auto x : { 0.0, 0.37, 1.0 })
    {
        RingTrasherState state;
        const auto out = render (state, 20000, constant (0.0), constant (0.0), constant (x), constant (1.0));
        for (size_t i = 0; i < out.l.size(); ++i)
        {
            ASSERT_EQ (out.l[i], 0.0) << "X " << x << " sample " << i;
            ASSERT_EQ (out.r[i], 0.0) << "X " << x << " sample " << i;
        }
    }
}

TEST (DistortionRingTrasher, LowestPitchIsMtof36)
{
    RingTrasherState state;
    // Input 0.5 gives sin (10) × m at full mix. With the duty settled at 0.98 the cosine's phase
    // sweeps a whole period while rising and another while falling: two crossings per cycle.
    render (state, 44100, constant (0.5), constant (0.5), constant (0.0), constant (1.0));
    const auto out = render (state, 441000, constant (0.5), constant (0.5), constant (0.0), constant (1.0), 64, 44100);
    EXPECT_NEAR (crossingsPerSecond (out.l, 44100.0) / 2.0, 65.406, 0.15);
}

} // namespace
