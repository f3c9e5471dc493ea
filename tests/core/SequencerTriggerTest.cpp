// Notes that start the sequencers: where each sample of a sequenced axis takes its step from in the
// three trigger modes, through the processor and at any block size.

#include "support/ProcessorFixture.h"

#include "core/SequencerTrigger.h"

using Braidmix::BraidmixAudioProcessor;
using Mode = Braidmix::SequencerTrigger::Mode;
using braidmix_test::FakePlayHead;
using braidmix_test::setParameter;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double tempo = 480.0;
constexpr int samplesPerStep = 1500; // a sixteenth at 480 BPM and 48 kHz
constexpr int sequenceLength = 16 * samplesPerStep;
constexpr juce::int64 hostStart = 5 * samplesPerStep + 700; // the host plays step 5 when the render starts
constexpr float padX = 0.5f, padY = 0.25f;

/** A timed MIDI message of a render. */
struct Event
{
    int sample;
    juce::MidiMessage message;
};

juce::MidiMessage on (int key, int channel = 1, juce::uint8 velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, key, velocity);
}
juce::MidiMessage off (int key, int channel = 1) { return juce::MidiMessage::noteOff (channel, key); }

/** Slot 0 sequences X forward and Y backward over 16 steps whose value k / 100 names the step;
    slot 3 sequences its X too, so the chain's sound follows both. */
void setUp (BraidmixAudioProcessor& p, Mode mode, bool sequencesOn = true)
{
    p.resetToDefaults();
    for (const auto& [slot, type] : { std::pair { 0, 9 }, std::pair { 3, 17 } })
    {
        const auto s = juce::String (slot);
        setParameter (p, "fx_type_ctl_" + s, (float) type);
        setParameter (p, "x_ctl_" + s, padX);
        setParameter (p, "y_ctl_" + s, padY);
        setParameter (p, "x_seq_active_" + s, sequencesOn ? 1.0f : 0.0f);
        setParameter (p, "y_seq_active_" + s, sequencesOn && slot == 0 ? 1.0f : 0.0f);
        setParameter (p, "y_seq_direction_" + s, 1.0f);
        for (size_t k = 0; k < 16; ++k)
        {
            p.setStepValue (Braidmix::Axis::x, (size_t) slot, k, (float) k / 100.0f);
            p.setStepValue (Braidmix::Axis::y, (size_t) slot, k, (float) k / 100.0f);
        }
    }
    p.setSequencerTrigger (mode);
}

struct Rendered
{
    juce::AudioBuffer<float> audio;
    std::vector<float> x, y; // slot 0's controls, when each block fitted the prepared size
};

/** A render of `total` samples in host blocks of `block`, with the processor prepared for
    `prepared` samples (a smaller size makes it split the host's blocks). */
Rendered render (BraidmixAudioProcessor& p, const std::vector<Event>& events, int total, int block, int prepared)
{
    p.prepareToPlay (sampleRate, prepared);
    FakePlayHead head;
    head.bpm = tempo;
    head.timeInSamples = hostStart;
    p.setPlayHead (&head);

    Rendered r;
    r.audio.setSize (2, total);
    const auto& controls = Braidmix::ProcessorTestAccess::chain (p).getSlot (0).getControlBuffer();
    juce::AudioBuffer<float> buffer (2, block);
    for (int start = 0; start < total; start += block)
    {
        const auto n = std::min (block, total - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                view.setSample (c, i, 0.5f * std::sin (0.05f * (float) (start + i) + (float) c));

        juce::MidiBuffer midi;
        for (const auto& e : events)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (e.message, e.sample - start);

        p.processBlock (view, midi);
        head.timeInSamples += n;

        for (int c = 0; c < 2; ++c)
            r.audio.copyFrom (c, start, view, c, 0, n);
        if (n <= prepared)
            for (int i = 0; i < n; ++i)
            {
                r.x.push_back (controls.getSample (0, i));
                r.y.push_back (controls.getSample (1, i));
            }
    }
    p.setPlayHead (nullptr);
    return r;
}

/** From `from` on, the sequencers follow the host, the clock of a restart at `origin`, or the pad. */
struct Expected
{
    int from;
    enum Source
    {
        host,
        clock,
        pad
    } source;
};

/** The step raw index that sample i plays from its source. */
int rawStep (const Expected& e, int i)
{
    const auto position = e.source == Expected::host ? hostStart + i : (juce::int64) (i - e.from);
    return (int) ((position % sequenceLength) / samplesPerStep);
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
{
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < to; ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}
} // namespace

// Each case's notes against the run of sources every sample must follow: a note-on restarts X at
// step 0 and the backward Y at step 15 on the note's own sample, steps then follow the tempo from
// there, and the same holds at every block size (also when the processor splits a long block).
TEST (SequencerTrigger, RestartsLandOnTheNoteSampleInEveryModeAndBlockSize)
{
    struct Case
    {
        const char* name;
        Mode mode;
        std::vector<Event> events;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        { "host mode ignores notes", Mode::host, { { 200, on (60) } }, { { 0, Expected::host } } },
        { "note mid-block", Mode::note, { { 200, on (60) } }, { { 0, Expected::host }, { 200, Expected::clock } } },
        { "note at sample 0", Mode::note, { { 0, on (60, 9) } }, { { 0, Expected::clock } } },
        { "note at the block's last sample", Mode::note, { { 511, on (60) } }, { { 0, Expected::host }, { 511, Expected::clock } } },
        { "two notes in one block: the later counts",
          Mode::note,
          { { 100, on (60) }, { 300, on (64, 2) } },
          { { 0, Expected::host }, { 100, Expected::clock }, { 300, Expected::clock } } },
        { "a later note restarts again, note-offs do nothing",
          Mode::note,
          { { 200, on (60) }, { 900, off (60) }, { 3100, on (62) } },
          { { 0, Expected::host }, { 200, Expected::clock }, { 3100, Expected::clock } } },
        { "velocity 0 is a note-off", Mode::note, { { 200, on (60, 1, 0) } }, { { 0, Expected::host } } },
        { "gate: pad until the note, pad again after its release",
          Mode::gate,
          { { 200, on (60) }, { 2000, off (60) } },
          { { 0, Expected::pad }, { 200, Expected::clock }, { 2000, Expected::pad } } },
        { "gate: only the first note of a hold restarts",
          Mode::gate,
          { { 100, on (60) }, { 300, on (64) }, { 400, off (60) }, { 2600, off (64) } },
          { { 0, Expected::pad }, { 100, Expected::clock }, { 2600, Expected::pad } } },
        { "gate: a velocity-0 note-on releases",
          Mode::gate,
          { { 200, on (60) }, { 2000, on (60, 1, 0) }, { 2500, on (61) } },
          { { 0, Expected::pad }, { 200, Expected::clock }, { 2000, Expected::pad }, { 2500, Expected::clock } } },
        { "gate: note at the block's last sample", Mode::gate, { { 511, on (60) } }, { { 0, Expected::pad }, { 511, Expected::clock } } },
        { "gate: note at sample 0", Mode::gate, { { 0, on (60) } }, { { 0, Expected::clock } } },
    };

    constexpr int total = 4096;
    for (const auto& c : cases)
    {
        std::vector<juce::AudioBuffer<float>> audio;
        for (const auto& [block, prepared] : { std::pair { 512, 512 }, std::pair { 64, 64 }, std::pair { 2048, 2048 }, std::pair { 2048, 512 } })
        {
            SCOPED_TRACE (juce::String (c.name) + ", blocks of " + juce::String (block) + " prepared for " + juce::String (prepared));
            BraidmixAudioProcessor p;
            setUp (p, c.mode);
            auto r = render (p, c.events, total, block, prepared);
            audio.push_back (r.audio);
            if (block > prepared)
                continue; // the control buffer holds only the last piece

            ASSERT_EQ ((int) r.x.size(), total);
            int mismatches = 0, first = -1;
            for (int i = 0; i < total; ++i)
            {
                const auto& e = *std::prev (std::find_if (c.expected.begin(), c.expected.end(), [i] (const Expected& x) { return x.from > i; }));
                const auto raw = rawStep (e, i);
                const auto x = e.source == Expected::pad ? padX : (float) raw / 100.0f;
                const auto y = e.source == Expected::pad ? padY : (float) (15 - raw) / 100.0f;
                if (r.x[(size_t) i] != x || r.y[(size_t) i] != y)
                    if (mismatches++ == 0)
                        first = i;
            }
            EXPECT_EQ (mismatches, 0) << "first at sample " << first << ": X " << r.x[(size_t) std::max (0, first)];
        }

        for (size_t k = 1; k < audio.size(); ++k)
            EXPECT_TRUE (sameSamples (audio[0], audio[k], 0, total)) << c.name << ": block size " << k;
    }
}

// A note changes the sound from its own sample on, and not one sample earlier.
TEST (SequencerTrigger, ARenderWithANoteDiffersFromOneWithoutOnlyFromTheNote)
{
    for (const auto mode : { Mode::note, Mode::gate })
        for (const int at : { 0, 777, 1023 })
        {
            BraidmixAudioProcessor with, without;
            setUp (with, mode);
            setUp (without, mode);
            const auto a = render (with, { { at, on (60) } }, 4096, 256, 256).audio;
            const auto b = render (without, {}, 4096, 256, 256).audio;
            EXPECT_TRUE (sameSamples (a, b, 0, at)) << at;
            EXPECT_FALSE (sameSamples (a, b, at, 4096)) << at;
        }
}

// Without a note held, the gate plays exactly what the same sound with its sequences off plays.
TEST (SequencerTrigger, GateWithoutNotesIsBitForBitTheSoundWithSequencesOff)
{
    BraidmixAudioProcessor gated, off;
    setUp (gated, Mode::gate);
    setUp (off, Mode::host, false);
    // Other MIDI leaves the gate closed.
    const std::vector<Event> events { { 10, juce::MidiMessage::controllerEvent (1, 7, 90) } };
    EXPECT_TRUE (sameSamples (render (gated, events, 6000, 512, 512).audio, render (off, events, 6000, 512, 512).audio, 0, 6000));
}

// Program changes' neighbours keep working with notes about: a learned controller moves its
// parameter and controller 85 still raises the randomizer in every mode.
TEST (SequencerTrigger, LearnedControllersAndTheRandomizerTriggerWorkInEveryMode)
{
    struct Count final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    for (const auto mode : Braidmix::SequencerTrigger::allModes)
    {
        BraidmixAudioProcessor p;
        setUp (p, mode);
        Count randomizer;
        p.ccMapper().addChangeListener (&randomizer);
        render (p, { { 5, on (60) }, { 6, juce::MidiMessage::controllerEvent (1, 85, 127) } }, 64, 64, 64);
        p.ccMapper().deliverRandomizerTrigger();
        EXPECT_EQ (randomizer.count, 1);
        p.ccMapper().removeChangeListener (&randomizer);

        p.ccMapper().mapControllerTo ("x_ctl_1", 20);
        render (p, { { 5, on (60) }, { 9, juce::MidiMessage::controllerEvent (1, 20, 127) } }, 64, 64, 64);
        EXPECT_EQ (p.parameterState().getRawParameterValue ("x_ctl_1")->load(), 1.0f);
    }
}

TEST (SequencerTrigger, NamesReadInAnyCaseAndNothingElse)
{
    for (const auto mode : Braidmix::SequencerTrigger::allModes)
    {
        EXPECT_EQ (Braidmix::SequencerTrigger::fromName (Braidmix::SequencerTrigger::nameOf (mode)), mode);
        EXPECT_EQ (Braidmix::SequencerTrigger::fromName (Braidmix::SequencerTrigger::nameOf (mode).toUpperCase()), mode);
    }
    EXPECT_FALSE (Braidmix::SequencerTrigger::fromName ("Midi").has_value());
    EXPECT_FALSE (Braidmix::SequencerTrigger::fromName ("").has_value());
}

// Between notes the gate plays the pads: the tail a host is told covers them as well as the steps.
TEST (SequencerTrigger, GateTailCoversThePadsBetweenNotes)
{
    BraidmixAudioProcessor p;
    p.resetToDefaults(); // every step 0
    setParameter (p, "fx_type_ctl_0", 3.0f); // METALIZER: full feedback at Y = 1 rings for ever
    setParameter (p, "x_ctl_0", 0.5f);
    setParameter (p, "y_ctl_0", 1.0f);
    setParameter (p, "y_seq_active_0", 1.0f);
    p.prepareToPlay (sampleRate, 512);
    constexpr auto endless = std::numeric_limits<double>::infinity();

    EXPECT_LT (p.getTailLengthSeconds(), endless);
    p.setSequencerTrigger (Mode::note);
    EXPECT_LT (p.getTailLengthSeconds(), endless);
    p.setSequencerTrigger (Mode::gate);
    EXPECT_EQ (p.getTailLengthSeconds(), endless);
}
