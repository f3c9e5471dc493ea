// What a host relies on between blocks: reset() clears the sound as a fresh instance starts, and
// the tail the processor reports covers what it really plays on after the input stops.

#include "support/AllocationCounter.h"
#include "support/NoiseSource.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <limits>

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::FakePlayHead;
using braidmix_test::setParameter;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A loud signal with some of everything: two tones and a deterministic noise. */
float loud (int channel, long long sample)
{
    const auto noise = braidmix_test::noiseAt (channel, sample);
    return 0.5f * std::sin ((float) sample * (0.013f + 0.004f * (float) channel)) + 0.3f * noise;
}

/** Runs `blocks` blocks from sample `start`: the loud signal, or silence; returns the output. */
std::vector<float> play (BraidmixAudioProcessor& p, FakePlayHead& head, long long start, int blocks, bool silent)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        const auto first = start + (long long) b * block;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, silent ? 0.0f : loud (c, first + i));
        head.timeInSamples = first;
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + block);
    }
    return out;
}

/** Delays, a reverb and both sequencers of a slot running over steps that differ. */
void setUpEchoingChain (BraidmixAudioProcessor& p)
{
    setParameter (p, "fx_type_ctl_0", 13.0f); // BOT DELAY
    setParameter (p, "y_ctl_0", 0.5f);
    setParameter (p, "x_seq_active_0", 1.0f);
    setParameter (p, "x_seq_steps_0", 4.0f);
    setParameter (p, "fx_type_ctl_1", 2.0f); // PING-PONG
    setParameter (p, "x_ctl_1", 0.3f);
    setParameter (p, "y_seq_active_1", 1.0f);
    setParameter (p, "fx_type_ctl_2", 15.0f); // VERB
    setParameter (p, "x_ctl_2", 0.6f);
    setParameter (p, "y_ctl_2", 0.7f);
    for (int step = 0; step < 16; ++step)
    {
        p.setStepValue (Braidmix::Axis::x, 0, (size_t) step, (float) (step % 4) * 0.1f + 0.2f);
        p.setStepValue (Braidmix::Axis::y, 1, (size_t) step, (float) (step % 3) * 0.3f + 0.1f);
    }
}
} // namespace

TEST (Reset, ClearsTheSoundAsAFreshInstanceStartsAndAllocatesNothing)
{
    FakePlayHead playedHead, freshHead;
    BraidmixAudioProcessor played;
    setUpEchoingChain (played);
    played.setPlayHead (&playedHead);
    played.prepareToPlay (rate, block);
    play (played, playedHead, 0, 40, false);

    // Without a reset the echoes of the loud part are still there after the input stops.
    const auto echoes = play (played, playedHead, 40 * block, 4, true);
    EXPECT_GT (*std::max_element (echoes.begin(), echoes.end()), 1.0e-3f);

    {
        braidmix_test::ScopedAllocationCount allocations;
        played.reset();
        EXPECT_EQ (allocations.count(), 0u);
    }

    BraidmixAudioProcessor fresh;
    setUpEchoingChain (fresh);
    fresh.setPlayHead (&freshHead);
    fresh.prepareToPlay (rate, block);

    const long long resumeAt = 44 * block;
    // Settings and steps stay as they were, so the two play alike from the first sample.
    EXPECT_EQ (play (played, playedHead, resumeAt, 30, false), play (fresh, freshHead, resumeAt, 30, false));
    played.setPlayHead (nullptr);
    fresh.setPlayHead (nullptr);
}

TEST (Tail, CoversWhatThePluginPlaysAfterTheInputStops)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        double atMost; // seconds; infinity for an endless tail
    };
    constexpr auto endless = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "THRU chain (the DC blocker alone)", {}, 0.2 },
        { "LPF, half resonance", { { "fx_type_ctl_0", 9.0f }, { "x_ctl_0", 0.3f }, { "y_ctl_0", 0.5f } }, 1.0 },
        // The band integrator's drive outweighs the damping here: the filter oscillates by itself.
        { "LPF, low and fully resonant", { { "fx_type_ctl_0", 9.0f }, { "x_ctl_0", 0.1f }, { "y_ctl_0", 1.0f } }, endless },
        { "HPF into NOTCH EQ", { { "fx_type_ctl_0", 10.0f }, { "x_ctl_0", 0.0f }, { "fx_type_ctl_3", 8.0f }, { "y_ctl_3", 0.0f } }, 1.0 },
        { "PING-PONG, low feedback", { { "fx_type_ctl_0", 2.0f }, { "x_ctl_0", 0.3f }, { "y_ctl_0", 0.0f } }, 2.0 },
        { "METALIZER, full feedback", { { "fx_type_ctl_0", 3.0f }, { "x_ctl_0", 0.5f }, { "y_ctl_0", 1.0f } }, endless },
        { "BOT DELAY, middle feedback", { { "fx_type_ctl_0", 13.0f }, { "x_ctl_0", 0.3f }, { "y_ctl_0", 0.5f } }, 30.0 },
        { "CHORE into PHASED, strong feedback", { { "fx_type_ctl_0", 5.0f }, { "y_ctl_0", 0.7f }, { "fx_type_ctl_1", 18.0f }, { "x_ctl_1", 1.0f }, { "y_ctl_1", 1.0f } }, 30.0 },
        { "DRILLA, all repeats", { { "fx_type_ctl_0", 6.0f }, { "x_ctl_0", 0.5f }, { "y_ctl_0", 1.0f } }, 5.0 },
        { "SPECTRE", { { "fx_type_ctl_0", 23.0f }, { "x_ctl_0", 0.5f }, { "y_ctl_0", 0.5f } }, 10.0 },
        { "VERB, long decay", { { "fx_type_ctl_0", 15.0f }, { "x_ctl_0", 0.7f }, { "y_ctl_0", 1.0f } }, 20.0 },
        { "VERB, bypassed", { { "fx_type_ctl_0", 15.0f }, { "x_ctl_0", 1.0f }, { "bypass_0", 1.0f } }, 0.2 },
    };
    const auto threshold = std::pow (10.0f, -90.0f / 20.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakePlayHead head;
        BraidmixAudioProcessor p;
        p.resetToDefaults();
        for (const auto& [id, value] : c.settings)
            setParameter (p, id, value);
        p.setPlayHead (&head);
        p.prepareToPlay (rate, block);

        const auto tail = p.getTailLengthSeconds();
        if (c.atMost == endless)
        {
            EXPECT_EQ (tail, endless);
            continue;
        }
        // A bound, but not a careless one: an effect that stops soon is not reported as ringing on.
        ASSERT_LE (tail, c.atMost);

        play (p, head, 0, 100, false);
        // Silence for the reported tail and one second more: the output must be quiet by then.
        const auto silentBlocks = (int) std::ceil ((tail + 1.0) * rate / block);
        const auto out = play (p, head, 100 * block, silentBlocks, true);
        long long lastLoud = -1;
        for (int b = 0; b < silentBlocks; ++b)
            for (int c2 = 0; c2 < 2; ++c2)
                for (int i = 0; i < block; ++i)
                    if (std::abs (out[(size_t) ((b * 2 + c2) * block + i)]) >= threshold)
                        lastLoud = std::max (lastLoud, (long long) b * block + i);
        const auto measured = (double) (lastLoud + 1) / rate;
        EXPECT_LE (measured, tail) << "measured " << measured << " s, reported " << tail << " s";
        p.setPlayHead (nullptr);
    }
}
