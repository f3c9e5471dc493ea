#include "effects/modules/BotDelay.h"
#include "effects/modules/DampMetal.h"
#include "effects/modules/PingPong.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

using namespace Braidmix::dsp;
using namespace braidmix_test;

namespace
{

constexpr double rate = 44100.0;

// The delay argument, once its glide has settled, at 44100 Hz.
struct DelayCase
{
    double tempo, x, samples;
};

const DelayCase tempoCases[] = {
    { 120.0, 0.0, 344.53125 }, // 1/64 beat of 500 ms = 7.8125 ms
    { 120.0, 0.4, 5512.5 }, // 1/4 beat = 125 ms
    { 120.0, 1.0, 88200.0 }, // 4 beats = 2 s
    { 20.0, 0.0, 2067.1875 }, // 1/64 beat of 3 s
    { 20.0, 0.4, 33075.0 }, // 750 ms
    { 20.0, 1.0, 529200.0 }, // 12 s: asked for, but reads stop at 400000 (below)
};

template <typename State>
void expectSettledDelays()
{
    for (const auto& c : tempoCases)
    {
        SCOPED_TRACE (testing::Message() << c.tempo << " BPM, X " << c.x);
        Rig<State> rig;
        rig.state->setTempo (c.tempo);
        rig.runSilence (60000, c.x, 0.5);
        EXPECT_NEAR (rig.state->delayTime, c.samples, c.samples * 1e-9);
    }
}

TEST (DelayEffects, TempoDelaysFollowTempoAndX)
{
    expectSettledDelays<BotDelayState>();
    expectSettledDelays<PingPongState>();
}

TEST (DelayEffects, MetalizerCombRunsFrom1To40Milliseconds)
{
    const std::pair<double, double> cases[] = { { 0.0, 44.1 }, { 1.0, 1764.0 } };
    for (const auto& [x, samples] : cases)
    {
        SCOPED_TRACE (x);
        Rig<DampMetalState> rig;
        rig.runSilence (60000, x, 0.5);
        EXPECT_NEAR (rig.state->delayTime, samples, samples * 1e-9);
    }
}

TEST (DelayEffects, MetalizerRingsLongestAtFullDrive)
{
    // The comb's feedback passes through tanh (drive 0.6 at Y = 0, 1.0 at Y = 1) and a one-pole
    // damper, so an impulse repeats every 40 ms, dies away much more slowly at Y = 1, and never
    // grows beyond the first echo.
    constexpr size_t delay = 1764;
    double tail[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        const auto y = static_cast<double> (k);
        SCOPED_TRACE (y);
        Rig<DampMetalState> rig;
        rig.runSilence (60000, 1.0, y);
        rig.run (impulseSamples (44100, 1.0), impulseSamples (44100, 1.0), 1.0, y);
        EXPECT_GT (peak (rig.outL, 2 * delay - 8, 2 * delay + 8), 0.0);
        EXPECT_LE (peak (rig.outL, delay - 8, rig.outL.size()), peak (rig.outL, delay - 8, delay + 8));
        tail[k] = peak (rig.outL, 10 * delay, rig.outL.size());
    }
    EXPECT_GT (tail[1], 10.0 * tail[0]);
}

TEST (DelayEffects, LongestDivisionAtSlowTempoIsClampedTo400000Samples)
{
    // At 20 BPM four beats would be 529200 samples. A cubic read at a whole delay d returns the
    // input of d - 1 samples earlier, a linear one that of d samples earlier; the first echo is
    // half the input on both sides for BOT DELAY, and 0.1 × the mono input on the left only for
    // PING-PONG at Y = 0 (its right side repeats only what came back from the left).
    constexpr int settle = 10000, listen = 405000;
    const auto in = impulseSamples (listen, 1.0);

    auto firstEcho = [&] (auto& rig, double& value, bool bothSides) {
        rig.state->setTempo (20.0);
        rig.runSilence (settle, 1.0, 0.0);
        rig.run (in, in, 1.0, 0.0);
        for (size_t i = 1; i < rig.outL.size(); ++i)
            if (rig.outL[i] != 0.0)
            {
                value = rig.outL[i];
                EXPECT_EQ (rig.outR[i], bothSides ? value : 0.0);
                return static_cast<int> (i);
            }
        return -1;
    };

    double value = 0.0;
    Rig<BotDelayState> bot;
    EXPECT_EQ (firstEcho (bot, value, true), 399999);
    EXPECT_EQ (value, 0.5);

    Rig<PingPongState> pingPong;
    EXPECT_EQ (firstEcho (pingPong, value, false), 400000);
    EXPECT_DOUBLE_EQ (value, 0.1);
}

TEST (DelayEffects, BotDelayAndMetalizerAreHalfDryHalfWet)
{
    // Silence in, silence out while the glides settle; then an impulse comes out at half height
    // at once and again, spread by the cubic read, as an echo of half the input after the delay.
    auto check = [] (auto& rig, double x, double delaySamples) {
        if constexpr (std::decay_t<decltype (*rig.state)>::followsTempo)
            rig.state->setTempo (120.0);
        rig.runSilence (100000, x, 0.5);
        EXPECT_EQ (peak (rig.outL, 0, rig.outL.size()), 0.0);
        EXPECT_EQ (peak (rig.outR, 0, rig.outR.size()), 0.0);

        const auto length = static_cast<int> (delaySamples) + 50;
        rig.run (impulseSamples (length, 1.0), impulseSamples (length, -0.5), x, 0.5);
        EXPECT_EQ (rig.outL[0], 0.5);
        EXPECT_EQ (rig.outR[0], -0.25);

        const auto echo = static_cast<size_t> (delaySamples) - 1;
        double sumL = 0.0, sumR = 0.0;
        size_t loudest = 1;
        for (auto i = echo - 8; i < echo + 8; ++i)
        {
            sumL += rig.outL[i];
            sumR += rig.outR[i];
            if (std::fabs (rig.outL[i]) > std::fabs (rig.outL[loudest]))
                loudest = i;
        }
        EXPECT_NEAR (sumL, 0.5, 1e-9);
        EXPECT_NEAR (sumR, -0.25, 1e-9);
        EXPECT_NEAR (static_cast<double> (loudest), delaySamples - 1.0, 1.5);
        EXPECT_EQ (peak (rig.outL, 1, echo - 8), 0.0);
    };

    {
        SCOPED_TRACE ("BOT DELAY");
        Rig<BotDelayState> bot;
        check (bot, 0.4, 5512.5);
    }
    {
        SCOPED_TRACE ("METALIZER, 40 ms");
        Rig<DampMetalState> metal;
        check (metal, 1.0, 1764.0);
    }
    {
        SCOPED_TRACE ("METALIZER, 1 ms");
        Rig<DampMetalState> metal;
        check (metal, 0.0, 44.1);
    }
}

TEST (DelayEffects, BotDelayFeedbackAndShiftFollowY)
{
    struct Case
    {
        double y, feedback, windowMs, semitones;
    };
    const Case cases[] = {
        { 0.0, 0.3, 200.0, 0.0 },
        { 0.5, 0.517638, 109.497475, 12.0 }, // the curves between the ends
        { 1.0, 0.8, 60.0, 24.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        Rig<BotDelayState> rig;
        auto& s = *rig.state;
        rig.runSilence (100000, 0.4, c.y);

        EXPECT_NEAR (s.windowLeft, rate * 0.001 * c.windowMs, 1e-4);
        EXPECT_EQ (s.windowRight, s.windowLeft);

        // The taps' read position moves by window × phase step per sample; the pitch ratio of each
        // pass is 1 minus that speed. The shifter lands within a tenth of a semitone of its mark.
        const auto before = s.phaseLeft;
        rig.step (0.0, 0.0, 0.4, c.y);
        auto moved = s.phaseLeft - before;
        moved -= std::round (moved);
        const auto ratio = 1.0 - s.windowLeft * moved;
        EXPECT_NEAR (12.0 * std::log2 (ratio), c.semitones, 0.1);
        EXPECT_EQ (s.phaseRight, s.phaseLeft);

        // Each echo goes into the pitch lines scaled by the feedback gain; with no input during the
        // echo the output is half the echo.
        rig.run (impulseSamples (5500, 1.0), impulseSamples (5500, 1.0), 0.4, c.y);
        double loudestEcho = 0.0;
        for (int i = 0; i < 30; ++i)
        {
            rig.step (0.0, 0.0, 0.4, c.y);
            const auto echo = 2.0 * rig.outL[0];
            loudestEcho = std::max (loudestEcho, echo);
            EXPECT_NEAR (s.pitchLineLeft.sampleAt (s.pitchLineLeft.writePosition()), c.feedback * echo, 1e-6);
            EXPECT_NEAR (s.pitchLineRight.sampleAt (s.pitchLineRight.writePosition()), c.feedback * echo, 1e-6);
        }

        EXPECT_GT (loudestEcho, 0.5);

        // The pitched echo goes back into the main lines and is heard once more a delay later.
        rig.runSilence (5512 + 9000, 0.4, c.y);
        EXPECT_GT (peak (rig.outL, 0, rig.outL.size()), 0.05);
    }
}

TEST (DelayEffects, PingPongEchoesAlternateLeftRightLeft)
{
    // Fed on the left only: the dry part stays left, the echoes bounce left, right, left, and
    // while one side sounds the other is exactly silent.
    constexpr size_t delay = 22050; // one beat at 120 BPM (X = 0.8)
    Rig<PingPongState> rig;
    rig.state->setTempo (120.0);
    rig.runSilence (150000, 0.8, 0.5);

    rig.run (impulseSamples (static_cast<int> (4 * delay), 1.0), std::vector<double> (4 * delay, 0.0), 0.8, 0.5);
    const auto& l = rig.outL;
    const auto& r = rig.outR;

    EXPECT_GT (std::fabs (l[0]), 0.5);
    EXPECT_EQ (peak (r, 0, delay / 2), 0.0);

    double previous = 1.0;
    for (size_t k = 1; k <= 3; ++k)
    {
        SCOPED_TRACE (k);
        const auto from = k * delay - delay / 2, to = k * delay + delay / 2;
        const auto& sounding = (k % 2 == 1) ? l : r;
        const auto& silent = (k % 2 == 1) ? r : l;
        const auto echo = peak (sounding, from, to);
        EXPECT_GT (echo, 0.001);
        EXPECT_LT (echo, previous);
        EXPECT_EQ (peak (silent, from, to), 0.0);
        previous = echo;
    }
}

TEST (DelayEffects, PingPongFoldsTheFeedbackButNotTheInput)
{
    // With empty lines the first filter stage of each path decays by 0.999 of itself in one
    // sample, so 1500 becomes 1.5 at the filters' end, which the fold turns into 0.5.
    struct Case
    {
        double startBToA1, startBToA2, startAToB1, startAToB2, l, r, intoA, intoB;
    };
    const Case cases[] = {
        { 1500.0, 1.5, 1500.0, 1.5, 0.0, 0.0, 0.5, 0.5 }, { -1250.0, -1.25, -1250.0, -1.25, 0.0, 0.0, -0.75, -0.75 }, { 0.0, 0.0, 0.0, 0.0, 2.0, 2.0, 2.0, 0.0 }, // the dry input is never folded
        { 1500.0, 1.5, 0.0, 0.0, 2.0, 0.0, 1.5, 0.0 }, // folded feedback plus the mono input
        { 400.0, 0.4, 400.0, 0.4, 0.0, 0.0, 0.4, 0.4 }, // inside the range nothing changes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.startBToA2 << " / " << c.l);
        Rig<PingPongState> rig;
        auto& s = *rig.state;
        s.filterBToA1 = c.startBToA1;
        s.filterBToA2 = c.startBToA2;
        s.filterAToB1 = c.startAToB1;
        s.filterAToB2 = c.startAToB2;
        rig.step (c.l, c.r, 0.5, 0.0);
        EXPECT_NEAR (s.lineA.sampleAt (s.lineA.writePosition()), c.intoA, 1e-9);
        EXPECT_NEAR (s.lineB.sampleAt (s.lineB.writePosition()), c.intoB, 1e-9);
    }
}

} // namespace
