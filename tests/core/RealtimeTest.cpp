#include "support/PresetTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::FakePlayHead;
using braidmix_test::setParameter;

namespace
{
/** Six different effects, both sequences of every slot running, Y in random order. */
void sequenceEverySlot (BraidmixAudioProcessor& p)
{
    for (int slot = 0; slot < 6; ++slot)
    {
        setParameter (p, "fx_type_ctl_" + juce::String (slot), (float) (slot * 4 + 1));
        setParameter (p, "x_seq_active_" + juce::String (slot), 1.0f);
        setParameter (p, "y_seq_active_" + juce::String (slot), 1.0f);
        setParameter (p, "y_seq_direction_" + juce::String (slot), 2.0f);
    }
}
} // namespace

// processBlock runs on the host's audio thread: it must never touch the heap, whatever the block
// size (including blocks longer than announced), effect types, sequencers, MIDI or quality.
TEST (Realtime, ProcessBlockAllocatesNothing)
{
    for (const bool high : { false, true })
    {
        SCOPED_TRACE (high ? "High quality" : "Standard quality");
        const int maxBlock = 512;
        BraidmixAudioProcessor p;
        sequenceEverySlot (p);
        setParameter (p, "Dry_Wet", 60.0f);
        p.prepareToPlay (48000.0, maxBlock);
        p.setHighQuality (high); // prepares again, as a switch from the menu does
        FakePlayHead head;
        p.setPlayHead (&head);

        juce::AudioBuffer<float> buffer (2, maxBlock + 100);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
        midi.addEvent (juce::MidiMessage::programChange (1, 3), 5);

        for (const int n : { 1, 64, 512, maxBlock + 100 })
        {
            for (int type = 0; type < 24; ++type)
            {
                // Switching the type between blocks is the musician's everyday move.
                p.parameterState().getParameter ("fx_type_ctl_0")->setValueNotifyingHost (type / 23.0f);
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
                for (int i = 0; i < n; ++i)
                    view.setSample (0, i, std::sin ((float) i * 0.01f)), view.setSample (1, i, 0.25f);

                braidmix_test::ScopedAllocationCount allocations;
                p.processBlock (view, midi);
                head.timeInSamples += n;
                ASSERT_EQ (allocations.count(), 0u) << "block of " << n << " samples, type " << type;
            }
        }
        p.setPlayHead (nullptr);
    }
}

// Notes starting and gating the sequencers split every slot's control rendering at their samples:
// no list of them is kept, whatever their number, so nothing is allocated either.
TEST (Realtime, NotesThatTriggerTheSequencersAllocateNothing)
{
    const int maxBlock = 256;
    for (const auto mode : { Braidmix::SequencerTrigger::Mode::note, Braidmix::SequencerTrigger::Mode::gate })
    {
        BraidmixAudioProcessor p;
        sequenceEverySlot (p);
        p.setSequencerTrigger (mode);
        p.prepareToPlay (48000.0, maxBlock);
        FakePlayHead head;
        p.setPlayHead (&head);

        juce::AudioBuffer<float> buffer (2, 3 * maxBlock);
        buffer.clear();
        for (const int n : { 1, 100, maxBlock, 3 * maxBlock })
        {
            juce::MidiBuffer midi;
            for (int i = 0; i < n; i += 7)
                midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1 + i % 16, 40 + i % 50, (juce::uint8) 90)
                                          : juce::MidiMessage::noteOff (1 + (i - 7) % 16, 40 + (i - 7) % 50),
                               i);
            midi.addEvent (juce::MidiMessage::allNotesOff (3), n - 1);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);

            braidmix_test::ScopedAllocationCount allocations;
            p.processBlock (view, midi);
            head.timeInSamples += n;
            ASSERT_EQ (allocations.count(), 0u) << "block of " << n;
        }
        p.setPlayHead (nullptr);
    }
}

namespace
{
/** Counts the randomizer trigger's change messages. */
struct TriggerCount final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class RealtimeWithMidiPresets : public braidmix_test::PresetFolderTest
{
};
} // namespace

// A program change takes up a freshly scanned set of MIDI presets, and controller 85 raises the
// randomizer trigger: on the audio thread both only swap pointers and set flags.
TEST_F (RealtimeWithMidiPresets, ProgramChangesFromAFreshScanAndTheRandomizerTriggerAllocateNothing)
{
    writeMidiPreset ("One", [] (BraidmixAudioProcessor& p) { setParameter (p, "x_ctl_0", 0.3f); });
    BraidmixAudioProcessor p;
    p.prepareToPlay (44100.0, 128);
    TriggerCount trigger;
    p.ccMapper().addChangeListener (&trigger);

    writeMidiPreset ("One", [] (BraidmixAudioProcessor& q) { setParameter (q, "x_ctl_0", 0.9f); });
    writeMidiPreset ("Two", [] (BraidmixAudioProcessor& q) { setParameter (q, "x_ctl_0", 0.1f); });
    Braidmix::ProcessorTestAccess::rescanMidiPresets (p); // what the bank's timer does: publishes the new set for the next block

    juce::AudioBuffer<float> buffer (2, 128);
    for (int block = 0; block < 8; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::programChange (1, block % 2), 3);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, block % 2 == 0 ? 127 : 0), 5);
        buffer.clear();

        braidmix_test::ScopedAllocationCount allocations;
        p.processBlock (buffer, midi);
        ASSERT_EQ (allocations.count(), 0u) << "block " << block;
        EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_0")->load(), block % 2 == 0 ? 0.9f : 0.1f);
    }
    EXPECT_EQ (p.presetName(), juce::String ("Two"));

    EXPECT_EQ (trigger.count, 0) << "the change message waits for the message thread";
    p.ccMapper().deliverRandomizerTrigger();
    EXPECT_EQ (trigger.count, 1);
    p.ccMapper().removeChangeListener (&trigger);
}
