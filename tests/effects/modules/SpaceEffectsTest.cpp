// VERB, VOWEL and SPECTRE. Expected values come from the stated behaviour (delay lengths, vowel
// table, ranges of Q and drive, tap spacing), measured on the output rather than read back from
// the states' fields wherever the output shows them.

#include "effects/modules/Resynth.h"
#include "effects/modules/Verb.h"
#include "effects/modules/Vowel.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace Braidmix::dsp;
using namespace braidmix_test;

struct Signals
{
    std::vector<double> l, r, x, y;

    Signals (int n, double xValue, double yValue)
        : l ((size_t) n, 0.0), r ((size_t) n, 0.0), x ((size_t) n, xValue), y ((size_t) n, yValue)
    {
    }

    int size() const { return (int) l.size(); }
};

/** Index of the first sample at or after `from` whose magnitude exceeds the threshold, or -1. */
int firstAbove (const std::vector<double>& v, int from, double threshold)
{
    for (int i = from; i < (int) v.size(); ++i)
        if (std::fabs (v[(size_t) i]) > threshold)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// VERB

TEST (Verb, WithYAtZeroTheInputPassesUnchanged)
{
    for (const auto x : { 0.0, 0.5, 1.0 })
    {
        SCOPED_TRACE (x);
        const int n = 20000;
        Signals in (n, x, 0.0);
        in.l = noiseSamples (n, 0.9, 11);
        in.r = noiseSamples (n, 0.9, 12);

        auto verb = std::make_unique<VerbState>();
        const auto out = render (*verb, in.l, in.r, in.x, in.y);
        EXPECT_EQ (out.l, in.l);
        EXPECT_EQ (out.r, in.r);
    }
}

TEST (Verb, DecayFactorFollowsXAndSetsTheTail)
{
    // The decay glides to 0.87 X² + 0.01, limited to 1. The level a second after an impulse
    // (the early level is about 0.026 in every case) tells the factors apart by orders of
    // magnitude: the tank has died out at 0.01 and still rings clearly at 0.88.
    struct Case
    {
        double x;
        double decay;
        double tailMin, tailMax;
    };
    const Case cases[] = {
        { 0.0, 0.01, 0.0, 1e-7 }, { 0.5, 0.2275, 1e-7, 1e-5 }, { 1.0, 0.88, 1e-3, 1e-2 }, { 1.5, 1.0, 5e-3, 1.0 }, // 0.87 × 2.25 + 0.01 = 1.9675, limited to 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        auto verb = std::make_unique<VerbState>();
        const int settle = 44100;
        const int n = settle + 2 * 44100;
        Signals in (n, c.x, 1.0);
        in.l[(size_t) settle] = 1.0;

        const auto out = render (*verb, in.l, in.r, in.x, in.y);
        EXPECT_NEAR (std::min (verb->decay, 1.0), c.decay, 1e-9);

        const auto tail = std::max (peak (out.l, settle + 44100, n), peak (out.r, settle + 44100, n));
        EXPECT_GT (peak (out.l, settle, settle + 22050), 1e-2);
        EXPECT_GE (tail, c.tailMin);
        EXPECT_LE (tail, c.tailMax);
    }
}

TEST (Verb, OnlyThePredelayFollowsTheSampleRate)
{
    // 10 ms predelay, then the first taps of the tank: 266 samples into the right half's first
    // delay for the left output, 353 samples into the left half's for the right output. The
    // tank lengths are the same number of samples at every rate.
    struct Case
    {
        double sampleRate;
        int predelay;
    };
    const Case cases[] = { { 44100.0, 441 }, { 48000.0, 480 }, { 88200.0, 882 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto verb = std::make_unique<VerbState>();
        verb->reset (c.sampleRate, 64);

        const auto settle = (int) c.sampleRate; // wet amount reaches 1
        const int n = settle + 2000;
        Signals in (n, 0.8, 1.0);
        in.l[(size_t) settle] = 1.0;
        in.r[(size_t) settle] = 1.0;

        const auto out = render (*verb, in.l, in.r, in.x, in.y);
        EXPECT_EQ (firstAbove (out.l, settle + 1, 1e-9), settle + c.predelay + 266);
        EXPECT_EQ (firstAbove (out.r, settle + 1, 1e-9), settle + c.predelay + 353);
    }
}

// ---------------------------------------------------------------------------------------------
// VOWEL

/** Complex response of the sum of three 0 dB band-passes, from their transfer function. */
double vowelGain (const double (&formants)[3], double resonance, double probeHz, double sampleRate)
{
    const auto pi = 3.14159265358979323846;
    const auto z1 = std::polar (1.0, -2.0 * pi * probeHz / sampleRate); // z^-1
    std::complex<double> sum = 0.0;
    for (const auto f : formants)
    {
        const auto w = 2.0 * pi * f / sampleRate;
        const auto alpha = std::sin (w) / (2.0 * resonance);
        sum += alpha * (1.0 - z1 * z1) / (1.0 + alpha - 2.0 * std::cos (w) * z1 + (1.0 - alpha) * z1 * z1);
    }
    return std::abs (sum);
}

/** Least-squares amplitude of a sine of known frequency in v[from..]. */
double sineAmplitude (const std::vector<double>& v, int from, double hz, double sampleRate)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (int i = from; i < (int) v.size(); ++i)
    {
        const auto ph = 2.0 * 3.14159265358979323846 * hz * i / sampleRate;
        const auto s = std::sin (ph), c = std::cos (ph), y = v[(size_t) i];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    const auto det = ss * cc - sc * sc;
    const auto a = (ys * cc - yc * sc) / det;
    const auto b = (yc * ss - ys * sc) / det;
    return std::hypot (a, b);
}

TEST (Vowel, XPicksTheVowelAndYSetsQAndDrive)
{
    struct Case
    {
        double x, y;
        int vowel;
        double resonance, drive;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 0.0, 0.0, 1, 2.0, 1.0 }, { 0.5, 1.0, 3, 10.0, 3.0 }, { 1.0, 0.5, 5, 6.0, 2.0 }, { 0.12, 1.0, 1, 10.0, 3.0 }, // 4X + 1 = 1.48
        { 0.125, 1.0, 2, 10.0, 3.0 }, // 4X + 1 = 1.5
        { 0.375, 1.0, 3, 10.0, 3.0 }, // 2.5 rounds away from zero, not to the even 2
        { 0.625, 1.0, 4, 10.0, 3.0 },
        { -1.0, 2.0, 1, 10.0, 3.0 }, // both clamped
        { 3.0, -1.0, 5, 2.0, 1.0 },
        { nan, 1.0, 1, 10.0, 3.0 }, // a NaN X falls to vowel 1
    };

    // Every formant frequency of the table, so a wrong vowel shows at someone's centre.
    const double probes[] = { 300, 400, 530, 640, 660, 870, 1200, 1700, 1850, 2000, 2250, 2400, 2500, 2550 };
    const auto sampleRate = 44100.0;
    const auto amplitude = 1e-3; // keeps tanh linear to a few parts per million

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "X " << c.x << ", Y " << c.y);
        for (const auto hz : probes)
        {
            SCOPED_TRACE (hz);
            const int settle = 26460; // 0.6 s: ten glide times of Y
            const int n = settle + 4096;
            Signals in (n, c.x, c.y);
            for (int i = 0; i < n; ++i)
                in.l[(size_t) i] = amplitude * std::sin (2.0 * 3.14159265358979323846 * hz * i / sampleRate);

            auto vowel = std::make_unique<VowelState>();
            const auto out = render (*vowel, in.l, in.r, in.x, in.y);

            const auto expected =
                c.drive * amplitude * vowelGain (VowelState::formantHz[c.vowel - 1], c.resonance, hz, sampleRate);
            EXPECT_NEAR (sineAmplitude (out.l, settle, hz, sampleRate), expected, expected * 2e-3);
            EXPECT_EQ (peak (out.r, 0, n), 0.0) << "the right channel has its own filters";
        }
    }
}

TEST (Vowel, LoudInputSaturatesWithoutDrySignal)
{
    const int n = 44100;
    Signals in (n, 0.0, 1.0);
    in.l = noiseSamples (n, 20.0, 5);
    in.r = std::vector<double> ((size_t) n, 0.5); // DC: rejected by every band-pass

    auto vowel = std::make_unique<VowelState>();
    const auto out = render (*vowel, in.l, in.r, in.x, in.y);
    EXPECT_LE (peak (out.l, 0, n), 1.0);
    EXPECT_GT (peak (out.l, 0, n), 0.99);
    EXPECT_LT (peak (out.r, n - 4410, n), 1e-6);
}

// ---------------------------------------------------------------------------------------------
// SPECTRE

TEST (Spectre, BothOutputsAreAlwaysTheSame)
{
    const int n = 30000;
    const auto a = noiseSamples (n, 0.8, 21);
    const auto b = noiseSamples (n, 0.8, 22);
    const std::vector<double> silent ((size_t) n, 0.0);

    struct Case
    {
        const std::vector<double>& l;
        const std::vector<double>& r;
        double x, y;
    };
    const Case cases[] = { { a, silent, 0.3, 0.1 }, { silent, b, 0.9, 0.0 }, { a, b, 0.0, 0.6 } };

    for (const auto& c : cases)
    {
        Signals in (n, c.x, c.y);
        in.l = c.l;
        in.r = c.r;
        auto spectre = std::make_unique<ResynthState>();
        const auto out = render (*spectre, in.l, in.r, in.x, in.y);
        EXPECT_EQ (out.l, out.r);
        EXPECT_GT (peak (out.l, 0, n), 1e-3);
    }
}

TEST (Spectre, TapsAreSpacedByYAndLimitedTo50000Samples)
{
    // X = 1 keeps the resonators short (Q 10), so each tap of an impulse arrives as a separate
    // burst once the spacing is long. Spacing = rate × (399 Y² + 1) ms, at most 50000 samples.
    struct Case
    {
        double sampleRate, y;
        int spacing; // whole samples of the first tap
        bool separateBursts;
    };
    const Case cases[] = {
        { 44100.0, 0.0, 44, false }, // 44.1 samples: 1 ms
        { 88200.0, 0.0, 88, false },
        { 44100.0, 1.0, 17640, true }, // 400 ms
        { 192000.0, 1.0, 50000, true }, // 76800 clamped; the eighth tap is the line's full length
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, Y " << c.y);
        auto spectre = std::make_unique<ResynthState>();
        spectre->reset (c.sampleRate, 64);

        const auto settle = (int) c.sampleRate; // the glides are done
        const int n = settle + 8 * c.spacing + 1000;
        Signals in (n, 1.0, c.y);
        in.l[(size_t) settle] = 1.0;

        const auto out = render (*spectre, in.l, in.r, in.x, in.y);
        EXPECT_EQ (firstAbove (out.l, 0, 1e-9), settle + c.spacing);

        if (c.separateBursts)
        {
            for (int k = 1; k <= 8; ++k)
            {
                const auto onset = settle + k * c.spacing;
                // The spacing glide stalls a few ulps short of its target, so a tap leaks ~1e-11
                // one sample early; the burst itself starts over two orders of magnitude higher.
                EXPECT_LT (peak (out.l, onset - 2000, onset), 1e-9) << "before tap " << k;
                EXPECT_GT (std::fabs (out.l[(size_t) onset]), 1e-7) << "tap " << k;
            }
        }
    }
}

} // namespace
