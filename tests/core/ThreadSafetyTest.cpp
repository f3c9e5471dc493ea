// The message thread and the audio thread share the processor: presets load, the MIDI map changes,
// step rows and parameters are edited and the host saves and restores state while blocks with MIDI
// run on another thread. In the normal build this catches crashes, deadlocks and non-finite output;
// built with ThreadSanitizer (scripts/sanitize.sh thread) it catches every unsynchronised access.

#include "support/PresetTestSupport.h"
#include "support/HostAudioThread.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::HostAudioThread;

namespace
{
class ThreadSafety : public braidmix_test::PresetFolderTest
{
protected:
    static void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }

    static juce::XmlElement mapOf (std::initializer_list<std::pair<const char*, int>> entries)
    {
        juce::XmlElement xml (qrv::CCMapper::mapType.toString());
        for (const auto& [id, cc] : entries)
            xml.createNewChildElement (id)->setAttribute (qrv::CCMapper::controllerKey, cc);
        return xml;
    }
};
} // namespace

TEST_F (ThreadSafety, MessageThreadEditsWhileBlocksWithMidiRun)
{
    // Program changes on the audio thread pick from these, so they change parameters and step rows too.
    for (int i = 0; i < 3; ++i)
        writeMidiPreset ("Midi" + juce::String (i), [i] (BraidmixAudioProcessor& p) {
            braidmix_test::setParameter (p, "fx_type_ctl_" + juce::String (i), (float) (7 * i + 3));
            braidmix_test::setParameter (p, "x_seq_active_" + juce::String (i), 1.0f);
            p.setStepValue (Braidmix::Axis::x, (size_t) i, 3, 0.25f * (float) i);
        });
    const auto presetA = writePreset ("A", [] (BraidmixAudioProcessor& p) {
        for (int slot = 0; slot < 6; ++slot)
            braidmix_test::setParameter (p, "fx_type_ctl_" + juce::String (slot), (float) (slot * 4 + 2));
        braidmix_test::setParameter (p, "x_ctl_0", 0.375f);
        p.setStepValue (Braidmix::Axis::y, 5, 15, 0.5f);
    });
    const auto presetB = writePreset ("B", [] (BraidmixAudioProcessor& p) {
        braidmix_test::setParameter (p, "fx_type_ctl_0", 23.0f);
        braidmix_test::setParameter (p, "Dry_Wet", 40.0f);
        braidmix_test::setParameter (p, "y_seq_active_0", 1.0f);
    });

    BraidmixAudioProcessor p;
    p.prepareToPlay (48000.0, 128);
    juce::Random rng (99);

    {
        HostAudioThread audio (p, 128);

        for (int i = 0; i < 40; ++i)
        {
            audio.waitForBlocks (2);

            p.loadPresetFile (i % 2 == 0 ? presetA : presetB);

            p.ccMapper().loadMap (mapOf ({ { "x_ctl_1", 20 }, { "y_ctl_2", 21 }, { "fx_type_ctl_4", 22 } }));
            p.ccMapper().mapLastControllerTo ("Dry_Wet");
            p.ccMapper().clearMapping ("y_ctl_2");
            if (i % 5 == 4)
                p.ccMapper().loadMap (mapOf ({}));

            for (int slot = 0; slot < 6; ++slot)
                for (int step = 0; step < 16; ++step)
                    p.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) step, rng.nextFloat());
            Braidmix::ProcessorTestAccess::markSequenceDataChanged (p);

            for (const auto* id : { "x_ctl_3", "y_ctl_0", "fx_type_ctl_1", "x_seq_steps_2", "Output_Amp" })
            {
                auto* parameter = p.parameterState().getParameter (id);
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (rng.nextFloat());
                parameter->endChangeGesture();
            }

            // A MIDI preset edited on disk: the scan hands the audio thread a new set mid-stream.
            if (i % 3 == 2)
            {
                writeMidiPreset ("Midi1", [i] (BraidmixAudioProcessor& q) { braidmix_test::setParameter (q, "x_ctl_5", (float) (i % 7) / 7.0f); });
                Braidmix::ProcessorTestAccess::rescanMidiPresets (p);
            }

            if (i % 4 == 1)
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
                p.setStateInformation (state.getData(), (int) state.getSize());
            }

            audio.waitForBlocks (1);
            pumpMessages(); // parameter flushes and the randomizer's change messages, as a host's loop would
        }

        EXPECT_GE (audio.blocksProcessed(), 120);
        EXPECT_EQ (audio.nonFiniteBlocks(), 0);
    }

    // Nothing was lost or half-applied along the way: the next preset load and map edit land whole.
    p.loadPresetFile (presetA);
    EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.375f);
    EXPECT_FLOAT_EQ (valueOf (p, "fx_type_ctl_5"), 22.0f);
    EXPECT_FLOAT_EQ (p.stepValues (Braidmix::Axis::y)[5][15].load(), 0.5f);

    p.ccMapper().loadMap (mapOf ({ { "y_ctl_3", 30 } }));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, 127), 0);
    braidmix_test::sendMidi (p, midi);
    EXPECT_FLOAT_EQ (valueOf (p, "y_ctl_3"), 1.0f);
}
