#include "effects/modules/Pitcha.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Braidmix::dsp;
using namespace braidmix_test;

namespace
{

constexpr double rate = 44100.0;

using PitchaRig = Rig<PitchaState>;

std::vector<double> sine (double hz, int length, int offset = 0)
{
    std::vector<double> v (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        v[static_cast<size_t> (i)] = 0.5 * std::sin (2.0 * M_PI * hz * (i + offset) / rate);
    return v;
}

/** Frequency of the strongest component between 100 and 1000 Hz, to the nearest hertz. */
double loudestFrequency (const std::vector<double>& v)
{
    const auto n = v.size();
    std::vector<double> windowed (n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = v[i] * (0.5 - 0.5 * std::cos (2.0 * M_PI * static_cast<double> (i) / static_cast<double> (n)));

    double best = 0.0, bestHz = 0.0;
    for (double hz = 100.0; hz <= 1000.0; hz += 1.0)
    {
        // Goertzel: the power of one frequency.
        const auto coeff = 2.0 * std::cos (2.0 * M_PI * hz / rate);
        double s1 = 0.0, s2 = 0.0;
        for (const auto w : windowed)
        {
            const auto s0 = w + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const auto power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > best)
        {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

TEST (Pitcha, XShiftsAnOctaveEitherWay)
{
    // Fully wet, a 450 Hz sine on the left and a 300 Hz sine on the right come out an octave
    // down at X = 0, unshifted at X = 0.5 and an octave up at X = 1, each on its own side. The
    // shifter may sit a few cents off the exact octave. Both tones fit whole cycles into the
    // 40 ms window: otherwise each jump of a tap across the window slips the phase and the
    // strongest component moves several hertz away from the shifted tone.
    const std::pair<double, double> cases[] = { { 0.0, 0.5 }, { 0.5, 1.0 }, { 1.0, 2.0 } };
    constexpr int settle = 44100, measured = 16384;

    for (const auto& [x, ratio] : cases)
    {
        SCOPED_TRACE (x);
        PitchaRig rig;
        rig.run (sine (450.0, settle), sine (300.0, settle), x, 1.0);
        rig.run (sine (450.0, measured, settle), sine (300.0, measured, settle), x, 1.0);
        EXPECT_NEAR (loudestFrequency (rig.outL), 450.0 * ratio, 450.0 * ratio * 0.01);
        EXPECT_NEAR (loudestFrequency (rig.outR), 300.0 * ratio, 300.0 * ratio * 0.01);
    }
}

TEST (Pitcha, DryAtYZeroPassesTheInputUntouched)
{
    std::vector<double> l (4096), r (4096);
    NoiseSource noise (1);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = noise.next (1.0);
        r[i] = 0.25 * l[i] - 0.1;
    }

    for (const auto x : { 0.0, 0.3, 0.5, 1.0 })
    {
        SCOPED_TRACE (x);
        PitchaRig rig;
        rig.run (l, r, x, 0.0);
        EXPECT_EQ (rig.outL, l);
        EXPECT_EQ (rig.outR, r);
    }
}

TEST (Pitcha, UnshiftedBothTapsReadAtTheFirstTap)
{
    // With any shift the second tap reads half a window away from the first. At exactly no shift
    // it reads where the first one does, so an impulse comes back once, window × phase later
    // (at least one sample), instead of from the half-window tap. After a second without shift the
    // phase is still close to 0, where the first tap's own fade is almost closed.
    struct Case
    {
        double x;
        bool atFirstTap;
    };
    const Case cases[] = { { 0.5, true }, { 0.5001, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        PitchaRig rig;
        auto& s = *rig.state;
        rig.run (std::vector<double> (44100, 0.0), std::vector<double> (44100, 0.0), c.x, 1.0);

        const auto phase = c.atFirstTap ? s.phaseLeft : std::fmod (s.phaseLeft + 0.5, 1.0);
        const auto expected = std::max (1.0, s.windowLeft * phase);

        std::vector<double> in (2000, 0.0);
        in[0] = 1.0;
        rig.run (in, in, c.x, 1.0);

        const auto loudest = std::max_element (
            rig.outL.begin() + 1, rig.outL.end(), [] (double a, double b) { return std::fabs (a) < std::fabs (b); });
        EXPECT_NEAR (static_cast<double> (loudest - rig.outL.begin()), expected, 2.0);
        EXPECT_GT (std::fabs (*loudest), 0.4);
        EXPECT_EQ (rig.outR, rig.outL);
    }
}

} // namespace
