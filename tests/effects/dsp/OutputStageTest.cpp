// The two pieces of the processor's output stage that live in the DSP library: the DC blocker
// after the chain and the equal-power dry/wet mix.

#include "effects/dsp/DcBlocker.h"
#include "effects/dsp/EqualPowerMix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Braidmix::dsp;

namespace
{

TEST (DcBlocker, RemovesAConstantAndPassesAChangeAtOnce)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        DcBlocker blocker;
        blocker.prepare (rate);
        // R = 1 - 126 / rate, worked out in double from the rate in float and kept as a float.
        EXPECT_EQ (blocker.coefficient, static_cast<float> (1.0 - 126.0 / rate)) << rate;

        std::vector<float> dc (static_cast<size_t> (rate), 0.5f); // one second of a constant
        blocker.process (dc.data(), static_cast<int> (dc.size()));
        EXPECT_EQ (dc.front(), 0.5f) << "the step passes the first sample untouched";
        // The step decays as R^n: after a second, e^-126 of it is left.
        EXPECT_LT (std::fabs (dc.back()), 1.0e-6f) << rate;
    }
}

TEST (DcBlocker, PrepareForgetsThePast)
{
    DcBlocker blocker;
    blocker.prepare (48000.0);
    std::vector<float> x (100, 1.0f);
    blocker.process (x.data(), 100);

    blocker.prepare (48000.0);
    float impulse[3] = { 1.0f, 0.0f, 0.0f };
    blocker.process (impulse, 3);
    // y[n] = R y[n-1] + x[n] - x[n-1] from rest: 1, R - 1, R (R - 1).
    const auto r = blocker.coefficient;
    EXPECT_EQ (impulse[0], 1.0f);
    EXPECT_EQ (impulse[1], r * 1.0f + (0.0f - 1.0f));
    EXPECT_EQ (impulse[2], r * impulse[1] + (0.0f - 0.0f));
}

TEST (EqualPowerMix, EndsAreDryAndWetAndThePowerStaysLevel)
{
    // The ends: dry passes with gain exactly 1, the other side is down by about 90 dB.
    EXPECT_EQ (equalPowerMix (0.75f, 0.0f, 0.0f), 0.75f);
    EXPECT_EQ (equalPowerMix (0.0f, 0.75f, 1.0f), 0.75f);
    EXPECT_LT (std::fabs (equalPowerMix (0.0f, 1.0f, 0.0f)), 1.0e-4f);
    EXPECT_LT (std::fabs (equalPowerMix (1.0f, 0.0f, 1.0f)), 1.0e-4f);

    auto lastDry = 2.0f;
    for (int k = 0; k <= 100; ++k)
    {
        const auto m = static_cast<float> (k) * 0.01f;
        const auto dryGain = equalPowerMix (1.0f, 0.0f, m);
        const auto wetGain = equalPowerMix (0.0f, 1.0f, m);
        EXPECT_NEAR (dryGain * dryGain + wetGain * wetGain, 1.0f, 0.005f) << "mix " << m;
        EXPECT_LT (dryGain, lastDry) << "the dry gain falls all the way, mix " << m;
        lastDry = dryGain;
        // Mirror images: the wet gain at m is the dry gain at 1 - m.
        EXPECT_NEAR (wetGain, equalPowerMix (1.0f, 0.0f, 1.0f - m), 1.0e-6f) << m;
    }
    EXPECT_NEAR (equalPowerMix (1.0f, 0.0f, 0.5f), std::sqrt (0.5f), 0.002f); // -3 dB in the middle
}

} // namespace
