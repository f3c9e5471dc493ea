// A program change while the editor is open waits for the editor's timer, and plays what the
// preset files hold at that moment.

#include "support/MessagePump.h"
#include "support/PresetTestSupport.h"

using Braidmix::BraidmixAudioProcessor;
using Braidmix::PresetLibrary;
using braidmix_test::setParameter;
using Presets = braidmix_test::ProgramChangePresets;

TEST_F (Presets, ProgramChangeWithEditorWaitsForTheEditorTimer)
{
    writeThreeMidiPresets();
    BraidmixAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    longReverb (p);
    ring (p);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    p.applyViewModes ({ 1, 1, 1, 1, 1, 1 });

    braidmix_test::sendMidi (p, programChanges ({ 1 }));
    EXPECT_TRUE (p.pendingProgramChange());
    EXPECT_EQ (Braidmix::ProcessorTestAccess::pendingProgramNumber (p), 1);
    EXPECT_EQ (p.presetName(), juce::String ("INIT"));

    p.applyPendingProgramChange();
    EXPECT_FALSE (p.pendingProgramChange());
    EXPECT_EQ (p.presetName(), juce::String ("m2"));
    EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.2f);
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> {}));
    EXPECT_EQ (tailLevel (p), 0.0f) << "prepared again";

    p.applyPendingProgramChange(); // nothing pending: nothing happens
    EXPECT_EQ (p.presetName(), juce::String ("m2"));

    braidmix_test::sendMidi (p, programChanges ({ 7 }));
    p.applyViewModes ({ 1, 1, 1, 1, 1, 1 });
    p.applyPendingProgramChange();
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 1, 1, 1, 1, 1, 1 })) << "no file for 7: nothing changes";
    editor.reset();
}

// Before, the audio thread played the files as read at construction while the editor re-read them:
// after an edit the same program change gave x_ctl_0 0.4 or 0.8 depending on the editor.
TEST_F (Presets, AnEditedMidiPresetIsWhatTheNextProgramChangePlaysWithOrWithoutEditor)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "with editor" : "without editor");
        clear();
        const auto writeLive = [] (float x) { writeMidiPreset ("Live", [x] (BraidmixAudioProcessor& p) { setParameter (p, "x_ctl_0", x); }); };
        writeLive (0.4f);

        BraidmixAudioProcessor p;
        p.prepareToPlay (44100.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor ? p.createEditorIfNeeded() : nullptr);
        const auto programChange = [&p] (int program) {
            braidmix_test::sendMidi (p, programChanges ({ program }));
            braidmix_test::pumpMessages (150); // the editor's timer applies it
        };

        programChange (0);
        EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.4f);

        // Edited in place (same size, so only the time tells), and one added: no new instance needed.
        writeLive (0.8f);
        writeMidiPreset ("Next", [] (BraidmixAudioProcessor& q) { setParameter (q, "x_ctl_0", 0.6f); });
        setParameter (p, "x_ctl_0", 0.0f);
        braidmix_test::pumpMessages (3 * Braidmix::MidiPresetBank::rescanIntervalMs);

        programChange (0);
        EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.8f);
        EXPECT_EQ (p.presetName(), juce::String ("Live"));
        programChange (1);
        EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.6f);
        EXPECT_EQ (p.presetName(), juce::String ("Next"));

        // A file that stops parsing no longer plays.
        ASSERT_TRUE (PresetLibrary::midiPresetFolder().getChildFile ("Live.brxp").replaceWithText ("<Braidmix_Saved_Data"));
        braidmix_test::pumpMessages (3 * Braidmix::MidiPresetBank::rescanIntervalMs);
        programChange (0);
        EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.6f);
        editor.reset();
    }
}
