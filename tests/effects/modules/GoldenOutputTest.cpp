// Fingerprints of every effect's output, recorded from the literal double-precision build. Any
// optimisation of an effect must keep its output bit for bit: a changed sample anywhere changes the
// fingerprint. The scenarios cover settled controls, controls moving every block and every sample,
// the 0 and 1 ends of X/Y, tempo changes, block sizes from 1 up, several sample rates, and resets of
// a used object (which must sound exactly like a new one).
//
// After an intended change of sound, print the new table with BRAIDMIX_PRINT_FINGERPRINTS=1.

#include "effects/modules/ModuleList.h"
#include "support/NoiseSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Braidmix::dsp;

namespace
{

/** FNV-1a over the bit patterns of everything an effect returns. */
struct Fingerprint
{
    std::uint64_t value = 1469598103934665603ull;

    void add (std::uint64_t word)
    {
        for (int byte = 0; byte < 8; ++byte)
        {
            value ^= (word >> (8 * byte)) & 0xffu;
            value *= 1099511628211ull;
        }
    }

    void add (double x)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        add (bits);
    }
};

/** Deterministic programme material: noise under a slow envelope, clicks, and stretches of silence
    long enough for the tails to decay into the denormal range. */
struct Source
{
    braidmix_test::NoiseSource noise { 987654321u };
    long long t = 0;

    double uniform() { return noise.next() - 0.5; }

    void next (double& l, double& r)
    {
        const auto phase = t++ % 9000;
        if (phase >= 7000)
        {
            l = r = 0.0;
            return;
        }
        const auto envelope = 0.2 + 0.8 * std::sin (3.14159 * (double) phase / 7000.0);
        l = envelope * uniform();
        r = envelope * uniform();
        if (phase % 2205 == 0)
            l = r = 0.9;
    }
};

enum class Controls
{
    steady, // X/Y fixed: the glides settle
    perBlock, // a new X/Y every block
    perSample, // X/Y swept every sample, touching 0 and 1
};

template <typename State>
void run (State& dsp, Fingerprint& print, Source& source, double sampleRate, int vectorSize, int blocks,
          Controls controls, double x0, double y0, const std::function<int (int)>& blockLength)
{
    dsp.reset (sampleRate, vectorSize);
    std::vector<double> l ((size_t) vectorSize), r ((size_t) vectorSize), x ((size_t) vectorSize),
        y ((size_t) vectorSize), outL ((size_t) vectorSize), outR ((size_t) vectorSize);
    double* const inputs[4] = { l.data(), r.data(), x.data(), y.data() };
    double* const outputs[2] = { outL.data(), outR.data() };

    long long sample = 0;
    for (int b = 0; b < blocks; ++b)
    {
        const auto n = blockLength (b);
        if constexpr (State::followsTempo)
        {
            if (b % 23 == 0)
                dsp.setTempo (b % 46 == 0 ? 120.0 : 87.5 + (double) b);
        }
        for (int i = 0; i < n; ++i, ++sample)
        {
            source.next (l[(size_t) i], r[(size_t) i]);
            switch (controls)
            {
                case Controls::steady:
                    x[(size_t) i] = x0;
                    y[(size_t) i] = y0;
                    break;
                case Controls::perBlock:
                    x[(size_t) i] = std::fmod (x0 + 0.137 * (double) b, 1.0);
                    y[(size_t) i] = b % 5 == 0 ? (double) (b % 2) : std::fmod (y0 + 0.311 * (double) b, 1.0);
                    break;
                case Controls::perSample:
                {
                    const auto s = std::sin ((double) sample * 0.0031);
                    x[(size_t) i] = std::fmin (1.0, std::fmax (0.0, 0.5 + 0.6 * s));
                    y[(size_t) i] = std::fmin (1.0, std::fmax (0.0, 0.5 - 0.6 * std::cos ((double) sample * 0.0017)));
                    break;
                }
            }
        }
        print.add ((std::uint64_t) (std::int64_t) dsp.perform (inputs, outputs, n));
        for (int i = 0; i < n; ++i)
        {
            print.add (outL[(size_t) i]);
            print.add (outR[(size_t) i]);
        }
    }
}

template <typename State>
std::uint64_t fingerprintOf()
{
    auto dsp = std::make_unique<State>();
    Fingerprint print;
    Source source;
    const auto whole = [] (int vs) { return [vs] (int) { return vs; }; };

    // One object throughout: every later scenario also checks that reset forgets the earlier ones.
    run (*dsp, print, source, 48000.0, 128, 160, Controls::steady, 0.6, 0.4, whole (128));
    run (*dsp, print, source, 48000.0, 128, 160, Controls::perBlock, 0.25, 0.8, whole (128));
    run (*dsp, print, source, 44100.0, 64, 300, Controls::perSample, 0.0, 0.0, whole (64));
    run (*dsp, print, source, 96000.0, 512, 60, Controls::perBlock, 0.9, 0.1,
         [] (int b) { return b % 3 == 0 ? 1 : (b * 37) % 512 + 1; });
    run (*dsp, print, source, 22050.0, 32, 200, Controls::steady, 1.0, 1.0, whole (32));
    run (*dsp, print, source, 192000.0, 256, 80, Controls::steady, 0.0, 0.0, whole (256));
    run (*dsp, print, source, 48000.0, 128, 400, Controls::perSample, 0.0, 0.0, whole (128));
    return print.value;
}

/** The same run on a new object and on one that has just played something else and been reset. */
template <typename State>
bool resetSoundsNew()
{
    const auto whole = [] (int) { return 128; };
    auto fresh = std::make_unique<State>();
    Fingerprint a;
    Source sa;
    run (*fresh, a, sa, 48000.0, 128, 120, Controls::perBlock, 0.3, 0.7, whole);

    auto used = std::make_unique<State>();
    Fingerprint ignored, b;
    Source noise, sb;
    run (*used, ignored, noise, 44100.0, 64, 700, Controls::perSample, 0.0, 0.0, [] (int) { return 64; });
    run (*used, b, sb, 48000.0, 128, 120, Controls::perBlock, 0.3, 0.7, whole);
    return a.value == b.value;
}

/** The prints of the recorded build, by the effect's name. */
const std::pair<std::string_view, std::uint64_t> recordedPrints[] = {
    { "PAN AMP", 0xb6ecc88586f9eac2ull },
    { "PING-PONG", 0xcefeb649d5bb624full },
    { "METALIZER", 0x5100ed4cd6b52a9eull },
    { "RING TRASHER", 0xbd259607bc702c81ull },
    { "CHORE", 0x61006d50bafe3556ull },
    { "DRILLA", 0x2e0992eb6878f701ull },
    { "PEAK EQ", 0x8c5db91c60fca637ull },
    { "NOTCH EQ", 0x0d7156f01103c6e3ull },
    { "LPF", 0x50cd613a1646246aull },
    { "HPF", 0xd71c07ab1719f6b7ull },
    { "BPF", 0x4eea08130bf490bcull },
    { "SCREAMO", 0xaa949fa090320c3cull },
    { "BOT DELAY", 0x89c2e6411d42c7b7ull },
    { "LOFI", 0x59d3ca20bf7bfaeeull },
    { "VERB", 0x647534f590c8cba9ull },
    { "PITCHA", 0x9b0a220c22b86a09ull },
    { "RING", 0x03d0bcf62d4cb2acull },
    { "PHASED", 0xd7d707764658b4adull },
    { "SATURATE", 0x502bbcb4c0f2642dull },
    { "FOLD", 0x5e239e008c963664ull },
    { "TRANSIENT", 0xb7dd2c7ba353b756ull },
    { "VOWEL", 0x45a035aa78979295ull },
    { "SPECTRE", 0x159323a12a9aca13ull },
};

std::optional<std::uint64_t> recordedPrintOf (std::string_view name)
{
    for (const auto& [effect, print] : recordedPrints)
        if (effect == name)
            return print;
    return std::nullopt;
}

struct Case
{
    const char* name;
    std::uint64_t (*fingerprint)();
    bool (*resetSoundsNew)();
};

/** Every module of the effect list, so that a new one cannot go without a print. */
std::vector<Case> everyModule()
{
    std::vector<Case> cases;
    AllModules::forEach ([&cases]<typename State> (int) {
        cases.push_back ({ State::descriptor.displayName, fingerprintOf<State>, resetSoundsNew<State> });
    });
    return cases;
}

} // namespace

TEST (GoldenOutput, EveryEffectMatchesItsRecordedFingerprint)
{
    const bool printTable = std::getenv ("BRAIDMIX_PRINT_FINGERPRINTS") != nullptr;
    for (const auto& c : everyModule())
    {
        const auto actual = c.fingerprint();
        if (printTable)
            std::printf ("    { \"%s\", 0x%016llxull },\n", c.name, (unsigned long long) actual);
        const auto expected = recordedPrintOf (c.name);
        ASSERT_TRUE (expected.has_value()) << c.name << ": no recorded fingerprint";
        EXPECT_EQ (actual, *expected) << c.name << ": output differs from the recorded build";
    }
}

TEST (GoldenOutput, ResetMakesAUsedEffectSoundLikeANewOne)
{
    for (const auto& c : everyModule())
        EXPECT_TRUE (c.resetSoundsNew()) << c.name << " remembers something across reset";
}

TEST (GoldenOutput, FingerprintSeesASingleBitAnywhere)
{
    Fingerprint a, b;
    for (int i = 0; i < 1000; ++i)
    {
        const auto v = std::sin ((double) i);
        a.add (v);
        b.add (i == 777 ? std::nextafter (v, 2.0) : v);
    }
    EXPECT_NE (a.value, b.value);
}
