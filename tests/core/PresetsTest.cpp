/*
 * Drives preset behaviour through BraidmixAudioProcessor and the static PresetLibrary helpers. The
 * tests cover which preset start-up picks, the listing order and wrap-around stepping, and what a
 * load from file resets. They check that bad files change nothing, and that a program change on
 * the audio thread selects the nth MIDI preset like a file load, without allocating. The rest
 * cover what resetToDefaults keeps, the saved file format and the refusal of unsafe names. Each
 * test relies on the fixture's preset folder and on helpers such as writePreset, ring and
 * tailLevel.
 */
#include "support/PresetTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/MessagePump.h"

using Braidmix::BraidmixAudioProcessor;
using Braidmix::PresetLibrary;
using braidmix_test::setParameter;

using Presets = braidmix_test::ProgramChangePresets;

TEST_F (Presets, StartUpPrefersTheUserDefaultThenDubbed1ThenInit)
{
    {
        BraidmixAudioProcessor p;
        // With neither a user default nor Dubbed1 present, the instance is expected to start as
        // INIT with every parameter at its default.
        EXPECT_EQ (p.presetName(), juce::String ("INIT"));
        for (auto* param : p.getParameters())
            EXPECT_EQ (param->getValue(), param->getDefaultValue()) << param->getName (32);
        EXPECT_TRUE (PresetLibrary::midiPresetFolder().isDirectory()) << "the constructor makes both folders";
    }

    // Dry_Wet 40 is not the default, so reading 40 in the next instance proves Dubbed1 was loaded.
    writePreset ("Dubbed1", [] (BraidmixAudioProcessor& p) { setParameter (p, "Dry_Wet", 40.0f); });
    {
        BraidmixAudioProcessor p;
        EXPECT_EQ (p.presetName(), juce::String ("Dubbed1"));
        EXPECT_FLOAT_EQ (valueOf (p, "Dry_Wet"), 40.0f);
    }

    BraidmixAudioProcessor shaper;
    setParameter (shaper, "Dry_Wet", 70.0f);
    // A step value joins the parameter so the user default is shown to carry sequence data too.
    shaper.setStepValue (Braidmix::Axis::x, 0, 0, 0.5f);
    ASSERT_TRUE (shaper.saveUserDefault());
    // Saving the user default also renames the current instance.
    EXPECT_EQ (shaper.presetName(), juce::String ("User_Default"));
    {
        BraidmixAudioProcessor p;
        EXPECT_EQ (p.presetName(), juce::String ("User_Default"));
        EXPECT_FLOAT_EQ (valueOf (p, "Dry_Wet"), 70.0f);
        EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[0][0].load(), 0.5f);
    }

    // An unreadable user default still wins over Dubbed1: start-up then loads nothing.
    PresetLibrary::userDefaultFile().replaceWithText ("<Braidmix_Saved_Data");
    BraidmixAudioProcessor p;
    // INIT is expected here because start-up still picks the unreadable user default over Dubbed1,
    // so nothing is loaded.
    EXPECT_EQ (p.presetName(), juce::String ("INIT"));
}

TEST_F (Presets, ListIsInNaturalOrderAndNextPreviousWrap)
{
    // Mixed case and multi-digit numbers test natural order. Digits compare as numbers, so a2
    // comes before A10 (2 < 10), where a character compare would put A10 first.
    for (const char* name : { "A10", "a2", "B1" })
        writePreset (name, [] (BraidmixAudioProcessor&) {});
    // A non-preset file in the folder and a .brxp file in the MIDI folder must both stay out of
    // the list.
    PresetLibrary::presetFolder().getChildFile ("notes.txt").replaceWithText ("x");
    PresetLibrary::midiPresetFolder().createDirectory();
    PresetLibrary::midiPresetFolder().getChildFile ("Z.brxp").replaceWithText ("x");

    const auto list = PresetLibrary::listPresetNames (PresetLibrary::presetFolder());
    EXPECT_EQ (list.joinIntoString (","), juce::String ("a2,A10,B1"));

    struct Step
    {
        const char* current;
        int next, previous;
    };
    // Names absent from the list, INIT and lowercase b1, give next 0 and previous 2: stepping
    // starts from the first or the last entry. b1 differs from B1 (0, 1), so the lookup is
    // case-sensitive. B1 at index 2 of 3 wraps forward to 0.
    const Step steps[] = { { "a2", 1, 2 }, { "A10", 2, 0 }, { "B1", 0, 1 }, { "INIT", 0, 2 }, { "b1", 0, 2 } };
    for (const auto& s : steps)
    {
        const auto i = PresetLibrary::indexOf (list, s.current);
        EXPECT_EQ (PresetLibrary::nextIndex (i, list.size()), s.next) << s.current;
        EXPECT_EQ (PresetLibrary::previousIndex (i, list.size()), s.previous) << s.current;
    }
    // With an empty list, both directions return -1 instead of an index.
    EXPECT_EQ (PresetLibrary::nextIndex (-1, 0), -1);
    EXPECT_EQ (PresetLibrary::previousIndex (-1, 0), -1);

    // Stepping through the processor: the loaded name is the list name, so the walk continues.
    BraidmixAudioProcessor p;
    juce::StringArray visited;
    // Starting from INIT, four steps visit a2, A10 and B1, then wrap back to a2. This only works
    // because each load sets the name to the list entry.
    for (int i = 0; i < 4; ++i)
    {
        const auto next = PresetLibrary::nextIndex (PresetLibrary::indexOf (list, p.presetName()), list.size());
        p.loadPresetFile (p.presetFileFor (list[next]));
        visited.add (p.presetName());
    }
    EXPECT_EQ (visited.joinIntoString (","), juce::String ("a2,A10,B1,a2"));
}

TEST_F (Presets, LoadingAPresetPreparesAgainAndReturnsViewsToThePad)
{
    const auto file = writePreset ("Hall", [] (BraidmixAudioProcessor& p) { longReverb (p); });

    BraidmixAudioProcessor p;
    longReverb (p);
    p.prepareToPlay (48000.0, 512);
    ring (p);
    ASSERT_GT (tailLevel (p), 1e-4f) << "the reverb must ring for this test to mean anything";

    // Non-zero view modes make the reset to the pad visible after the load.
    p.applyViewModes ({ 1, 2, 1, 2, 1, 2 });
    p.loadPresetFile (file);
    EXPECT_EQ (p.presetName(), juce::String ("Hall"));
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> {}));
    EXPECT_TRUE (p.viewModesChanged());
    // The load prepares again at the sample rate already in use.
    EXPECT_EQ (Braidmix::ProcessorTestAccess::preparedSampleRate (p), 48000.0);
    EXPECT_EQ (tailLevel (p), 0.0f) << "the tail is cleared";
}

TEST_F (Presets, BadPresetFilesChangeNothing)
{
    BraidmixAudioProcessor p;
    setParameter (p, "x_ctl_2", 0.4f);
    p.applyViewModes ({ 1, 1, 1, 1, 1, 1 });
    // The full state text serves as the reference that each failed load below must leave
    // untouched.
    const auto before = p.createStateXml (true, true)->toString();

    const auto folder = PresetLibrary::presetFolder();
    // The cases are malformed XML, a directory with a preset name, a file that does not exist and
    // a default-constructed juce::File.
    folder.getChildFile ("Broken.brxp").replaceWithText ("<Braidmix_Saved_Data><Braidmix>");
    folder.getChildFile ("Folder.brxp").createDirectory();
    for (const auto& f : { folder.getChildFile ("Broken.brxp"), folder.getChildFile ("Folder.brxp"),
                           folder.getChildFile ("Missing.brxp"), juce::File() })
    {
        p.loadPresetFile (f);
        EXPECT_EQ (p.createStateXml (true, true)->toString(), before) << f.getFullPathName();
    }

    // A well-formed file of another kind still goes through the load: only the views are reset.
    folder.getChildFile ("Map.brxp").replaceWithText ("<Braidmix_MIDI_MAP/>");
    p.loadPresetFile (folder.getChildFile ("Map.brxp"));
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> {}));
    // The parameter set before the load still holds, because only the views changed.
    EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_2"), 0.4f);
}

TEST_F (Presets, ProgramChangeWithoutEditorSelectsTheNthMidiPreset)
{
    writeThreeMidiPresets(); // natural order: M1, m2, m10

    BraidmixAudioProcessor p;
    // The stored names keep their extension and follow natural order.
    EXPECT_EQ (Braidmix::ProcessorTestAccess::midiPresetNames (p).joinIntoString (","), juce::String ("M1.brxp,m2.brxp,m10.brxp"));
    p.prepareToPlay (44100.0, 512);
    // View modes of 2 let the later check show that a program change does not reset them.
    p.applyViewModes ({ 2, 2, 2, 2, 2, 2 });

    // Programs 0 and 2 arrive in one block. Only program 2 is applied, which is the third file,
    // m10.
    braidmix_test::sendMidi (p, programChanges ({ 0, 2 })); // the last one of the block counts
    EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.3f);
    EXPECT_EQ (p.presetName(), juce::String ("m10"));
    EXPECT_FLOAT_EQ (p.stepValues (Braidmix::Axis::y)[5][15].load(), 0.3f);
    EXPECT_TRUE (p.sequenceDataChanged());
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 2, 2, 2, 2, 2, 2 })) << "no view reset on this path";
    EXPECT_FALSE (p.isSuspended());

    // Program 3 needs a fourth file. With three present, the message is ignored and name and
    // values stay.
    braidmix_test::sendMidi (p, programChanges ({ 3 }));
    EXPECT_FLOAT_EQ (valueOf (p, "x_ctl_0"), 0.3f) << "program 3 of 3 files loads nothing";
    EXPECT_EQ (p.presetName(), juce::String ("m10"));

    // The name set from the audio thread gives way to the next name set elsewhere.
    p.setPresetName ("Elsewhere");
    EXPECT_EQ (p.presetName(), juce::String ("Elsewhere"));
}

TEST_F (Presets, ProgramChangeWithoutEditorMatchesLoadingTheFileAndAllocatesNothing)
{
    // Every parameter gets a distinct normalized value from (i * 53) % 89 / 88. For example, i = 0
    // gives 0, i = 1 gives 53/88 and i = 2 gives 17/88.
    writeMidiPreset ("Full", [] (BraidmixAudioProcessor& p) {
        int i = 0;
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost ((float) ((i++ * 53) % 89) / 88.0f);
        for (size_t slot = 0; slot < (size_t) Braidmix::numSlots; ++slot)
            for (size_t step = 0; step < (size_t) Braidmix::numStepsMax; ++step)
                p.setStepValue (Braidmix::Axis::x, slot, step, 0.125f);
    });
    // A hand-edited "nan" in the file takes the default on both paths.
    const auto midiFile = PresetLibrary::midiPresetFolder().getChildFile ("Full.brxp");
    // The saved Output_Amp value is overwritten with nan so both load paths must cope with it.
    auto doc = juce::parseXML (midiFile);
    for (auto* e : doc->getChildByName ("Braidmix")->getChildIterator())
        if (e->getStringAttribute ("id") == "Output_Amp")
            e->setAttribute ("value", "nan");
    ASSERT_TRUE (doc->writeTo (midiFile));

    BraidmixAudioProcessor viaMidi;
    viaMidi.prepareToPlay (44100.0, 512);
    {
        juce::AudioBuffer<float> b (2, 512);
        b.clear();
        auto midi = programChanges ({ 0 });
        // Allocations are counted only around processBlock, after prepareToPlay has done its
        // setup.
        braidmix_test::ScopedAllocationCount allocations;
        viaMidi.processBlock (b, midi);
        EXPECT_EQ (allocations.count(), 0u);
    }

    BraidmixAudioProcessor viaFile;
    viaFile.loadPresetFile (midiFile);
    // The state without map and views must match text for text between the MIDI path and the file
    // path.
    EXPECT_EQ (viaMidi.createStateXml (false, false)->toString(), viaFile.createStateXml (false, false)->toString());
    // The nan value falls back to the parameter's default, 0.
    EXPECT_EQ (valueOf (viaMidi, "Output_Amp"), 0.0f);
}

TEST_F (Presets, ProgramChangeWithoutEditorLeavesTheTailsRinging)
{
    writeMidiPreset ("Hall", [] (BraidmixAudioProcessor& p) { longReverb (p); });
    BraidmixAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    longReverb (p);
    ring (p);
    // The level is measured through a block carrying the program change, so the reverb tail must
    // survive that load, unlike a load from file.
    EXPECT_GT (tailLevel (p, programChanges ({ 0 })), 1e-4f);
    EXPECT_EQ (p.presetName(), juce::String ("Hall"));
}

TEST_F (Presets, ResetRestoresDefaultsButKeepsNameMapAndViews)
{
    // All parameters at 0.37 make every later default visibly different from the loaded state.
    const auto file = writePreset ("Busy", [] (BraidmixAudioProcessor& p) {
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (0.37f);
    });
    BraidmixAudioProcessor p;
    p.loadPresetFile (file);
    p.setStepValue (Braidmix::Axis::x, 3, 3, 0.7f);
    p.setStepValue (Braidmix::Axis::y, 5, 0, 0.7f);
    p.applyViewModes ({ 2, 1, 0, 0, 0, 0 });
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 9, 9), 0);
    // Controller 9 passes through the mapper first, so it becomes the last controller seen and can
    // be learned for x_ctl_1.
    p.ccMapper().processMidi (midi, p.parameterState());
    p.ccMapper().mapLastControllerTo ("x_ctl_1");
    // The flag is cleared here so the check after the reset proves resetToDefaults sets it again.
    p.takeSequenceDataChanged();

    int gestures = 0;
    // The listener counts only gesture begins. resetToDefaults reports its changes through these,
    // and the test expects 75.
    struct GestureCounter final : juce::AudioProcessorListener
    {
        explicit GestureCounter (int& n) : count (n) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++count; }
        int& count;
    } counter (gestures);
    p.addListener (&counter);
    p.resetToDefaults();
    p.removeListener (&counter);

    EXPECT_EQ (gestures, 75);
    EXPECT_EQ (valueOf (p, "Dry_Wet"), 100.0f);
    for (int s = 0; s < 6; ++s)
        for (const auto* prefix : { "x_seq_divisions_", "x_seq_steps_", "y_seq_divisions_", "y_seq_steps_" })
            EXPECT_EQ (valueOf (p, prefix + juce::String (s)), 16.0f);
    EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[3][3].load(), 0.0f);
    EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[5][0].load(), 0.0f);
    EXPECT_TRUE (p.sequenceDataChanged());
    EXPECT_EQ (p.presetName(), juce::String ("Busy"));
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 2, 1, 0, 0, 0, 0 }));
    EXPECT_EQ (p.ccMapper().getMappedController ("x_ctl_1"), 9);
    EXPECT_FALSE (p.isSuspended());
}

TEST_F (Presets, SavedFilesAreTheDocumentWithoutMapAndViews)
{
    BraidmixAudioProcessor p;
    p.applyViewModes ({ 1, 1, 1, 1, 1, 1 });
    // Spaces, '#', parentheses and a non-ASCII letter are all accepted in a name.
    ASSERT_TRUE (p.savePreset ("Bass #2 (dark) ü"));
    EXPECT_EQ (p.presetName(), juce::String ("Bass #2 (dark) ü"));

    const auto file = PresetLibrary::presetFolder().getChildFile (juce::String ("Bass #2 (dark) ü") + ".brxp");
    const auto text = file.loadFileAsString();
    // The saved text must start with the UTF-8 XML declaration followed by CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("Braidmix_Saved_Data"));
    // The document has three children and no View_Mode_ attribute, so views are not stored in it.
    EXPECT_EQ (xml->getNumChildElements(), 3);
    EXPECT_FALSE (xml->hasAttribute ("View_Mode_"));
    EXPECT_EQ (xml->getChildByName ("Metadata")->getStringAttribute ("Preset_Name"), p.presetName());

    // Saving again under the same name replaces the file.
    setParameter (p, "Dry_Wet", 10.0f);
    // Saving again under the same name must overwrite the file, shown by the new Dry_Wet of 10
    // loading in a second instance.
    ASSERT_TRUE (p.savePreset ("Bass #2 (dark) ü"));
    BraidmixAudioProcessor other;
    other.loadPresetFile (file);
    EXPECT_FLOAT_EQ (valueOf (other, "Dry_Wet"), 10.0f);
}

TEST_F (Presets, UnsafeNamesAreRefusedAndWriteNothing)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    BraidmixAudioProcessor p;
    p.setPresetName ("Before");
    const auto filesBefore = appData.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Each name is refused and leaves the current name as it was. The list covers empty and
    // dot-only names, path separators, control characters, reserved characters, a drive prefix,
    // leading or trailing spaces and leading or trailing dots.
    for (const char* name : { "", ".", "..", "../../Escaped", "a/b", "a\\b", "/abs", "tab\there", "new\nline",
                              "what?", "C:evil", "star*", "pipe|", "quote\"", "<tag>", " lead", "trail ", ".hidden",
                              "dots." })
    {
        EXPECT_FALSE (p.savePreset (name)) << name;
        EXPECT_EQ (p.presetName(), juce::String ("Before")) << name;
    }
    // A 300-character name is refused for its length alone.
    EXPECT_FALSE (p.savePreset (juce::String::repeatedString ("x", 300)));
    // A recursive count of the whole application data folder shows no file or folder was created
    // anywhere.
    EXPECT_EQ (appData.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
    // The traversal name must not have produced a file outside the application data folder.
    EXPECT_FALSE (appData.getParentDirectory().getChildFile ("Escaped.brxp").exists());
}
