// Fingerprints of the whole processor's output (glides, sequencers, the mix, every effect in a
// chain), recorded from the literal build. Optimisations must keep every sample bit for bit.
// After an intended change of sound, print the new values with BRAIDMIX_PRINT_FINGERPRINTS=1.
//
// Each chain runs twice: as a session opens (the mix at its saved 80 % from the first sample) and
// with the mix gliding there from fully wet over the first 60 ms, as an instance that had already
// played does. The gliding prints are the ones recorded before sessions opened at their levels:
// only the first 60 ms of a fresh start changed.

#include "support/ProcessorFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::FakePlayHead;
using braidmix_test::setParameter;

namespace
{
enum class Start
{
    atSavedLevels, // a fresh instance: the first block plays the mix at 80 %
    glidingFromWet // an empty block at 100 % first, so the mix glides to 80 % over 60 ms
};

struct Prints
{
    std::uint64_t whole, afterGlide; // every sample; the samples from the end of the 60 ms glide on
};

void addToPrint (std::uint64_t& print, float v)
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    for (int byte = 0; byte < 4; ++byte)
    {
        print ^= (bits >> (8 * byte)) & 0xffu;
        print *= 1099511628211ull;
    }
}

Prints renderChain (const int (&types)[6], double sampleRate, int block, Start start)
{
    BraidmixAudioProcessor p;
    for (int slot = 0; slot < 6; ++slot)
    {
        const auto s = juce::String (slot);
        setParameter (p, "fx_type_ctl_" + s, (float) types[slot]);
        setParameter (p, "x_ctl_" + s, 0.15f * (float) slot);
        setParameter (p, "y_ctl_" + s, 1.0f - 0.17f * (float) slot);
        // Half the slots sequenced at different rates, lengths and directions.
        setParameter (p, "x_seq_active_" + s, slot % 2 == 0 ? 1.0f : 0.0f);
        setParameter (p, "y_seq_active_" + s, slot % 3 == 0 ? 1.0f : 0.0f);
        setParameter (p, "x_seq_divisions_" + s, (float) (4 + 2 * slot));
        setParameter (p, "x_seq_steps_" + s, (float) (16 - slot));
        setParameter (p, "y_seq_direction_" + s, (float) (slot % 2));
        for (int k = 0; k < 16; ++k)
        {
            p.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) k, (float) ((k * 7 + slot) % 16) / 15.0f);
            p.setStepValue (Braidmix::Axis::y, (size_t) slot, (size_t) k, (float) ((k * 5 + slot) % 16) / 15.0f);
        }
    }
    FakePlayHead head;
    p.setPlayHead (&head);
    if (start == Start::glidingFromWet)
    {
        p.prepareToPlay (sampleRate, block);
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer none;
        p.processBlock (empty, none);
        setParameter (p, "Dry_Wet", 80.0f);
    }
    else
    {
        setParameter (p, "Dry_Wet", 80.0f);
        p.prepareToPlay (sampleRate, block);
    }

    Prints print { 1469598103934665603ull, 1469598103934665603ull };
    const auto glideLength = (long long) std::floor (sampleRate * 0.06);
    std::uint32_t seed = 4242u;
    juce::MidiBuffer midi;
    const auto blocks = (int) (3.0 * sampleRate) / block;
    for (int b = 0; b < blocks; ++b)
    {
        // Hand-moved pads on the unsequenced slots, a tempo change and a mix move on the way.
        if (b % 16 == 0)
            for (int slot = 1; slot < 6; slot += 2)
                setParameter (p, "x_ctl_" + juce::String (slot), (float) ((b / 16 + slot) % 10) / 9.0f);
        if (b == blocks / 2)
        {
            head.bpm = 93.0;
            setParameter (p, "Dry_Wet", 100.0f);
        }

        juce::AudioBuffer<float> buffer (2, block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const auto click = (head.timeInSamples + i) % 12000 == 0 ? 0.8f : 0.0f;
                buffer.setSample (c, i, 0.3f * ((float) (seed >> 8) / 16777216.0f - 0.5f) + click);
            }
        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
            {
                addToPrint (print.whole, buffer.getSample (c, i));
                if (head.timeInSamples + i >= glideLength)
                    addToPrint (print.afterGlide, buffer.getSample (c, i));
            }
        head.timeInSamples += block;
    }
    p.setPlayHead (nullptr);
    return print;
}

struct ChainCase
{
    int types[6];
    double sampleRate;
    int block;
    std::uint64_t expected, expectedGliding;
};

// Together the chains hold every effect type; the first is the heavy chain of the benchmarks.
const ChainCase chains[] = {
    { { 23, 12, 13, 16, 15, 22 }, 48000.0, 128, 0xada7887c49f8fbfcull, 0x430283661d642992ull },
    { { 1, 2, 3, 4, 5, 6 }, 44100.0, 512, 0x4756b6b451853ba6ull, 0xc9c6fc8ae436c00aull },
    { { 7, 8, 9, 10, 11, 14 }, 96000.0, 64, 0x149e7d2429b7e239ull, 0xeaecf76b4adc3cbcull },
    { { 17, 18, 19, 20, 21, 2 }, 48000.0, 1024, 0x6a29646d5ff9cbe7ull, 0x641367f251787102ull },
};
} // namespace

TEST (GoldenProcessor, ChainsMatchTheirRecordedFingerprints)
{
    const bool printTable = std::getenv ("BRAIDMIX_PRINT_FINGERPRINTS") != nullptr;
    for (const auto& c : chains)
    {
        const auto actual = renderChain (c.types, c.sampleRate, c.block, Start::atSavedLevels);
        const auto gliding = renderChain (c.types, c.sampleRate, c.block, Start::glidingFromWet);
        if (printTable)
            std::printf ("fingerprints 0x%016llxull, 0x%016llxull\n", (unsigned long long) actual.whole,
                         (unsigned long long) gliding.whole);
        const auto chain = "chain starting with type " + std::to_string (c.types[0]);
        EXPECT_EQ (actual.whole, c.expected) << chain << " at " << c.sampleRate << " Hz";
        EXPECT_EQ (gliding.whole, c.expectedGliding) << chain << ", gliding";
        // The mix sits after the chain: the two starts differ in the glide only.
        EXPECT_NE (actual.whole, gliding.whole) << chain;
        EXPECT_EQ (actual.afterGlide, gliding.afterGlide) << chain;
    }
}
