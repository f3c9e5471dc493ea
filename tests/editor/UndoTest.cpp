// Undo and redo of the editor's own edits, one step per gesture, with every restored parameter
// reaching the host as a gesture.

#include "ChainTestSupport.h"
#include "EditorTestSupport.h"

using namespace Braidmix;
using namespace braidmix_test;

namespace
{
struct UndoTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        editor = openEditor (processor);
    }

    void TearDown() override
    {
        editor.reset();
        EditorTest::TearDown();
    }

    MainComponent& main() { return editor->getMainComponent(); }
    EffectBlockComponent& block (int slot) { return *parts (main()).chainView.blocks[(size_t) slot]; }
    float value (const juce::String& id) { return processor.parameterState().getRawParameterValue (id)->load(); }

    bool press (const juce::KeyPress& key) { return main().keyPressed (key); }
    bool undoKey() { return press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }
    bool redoKey()
    {
        return press (juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    }

    BraidmixAudioProcessor processor;
    std::unique_ptr<BraidmixAudioProcessorEditor> editor;
};
} // namespace

TEST_F (UndoTest, PadDragIsOneStepAndReachesTheHostAsGestures)
{
    auto& pad = block (2);
    pad.pointerDown (leftButton, { 40.0f, 120.0f });
    pad.pointerDrag (leftButton, { 80.0f, 40.0f }, { 80.0f, 40.0f });
    pad.pointerDrag (leftButton, { 100.0f, 20.0f }, { 100.0f, 20.0f });
    pad.pointerUp (leftButton, { 100.0f, 20.0f });
    const auto x = value ("x_ctl_2"), y = value ("y_ctl_2");
    ASSERT_GT (x, 0.5f);

    HostLog log (processor);
    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("x_ctl_2"), 0.0f); // back to before the press, not to an intermediate drag
    EXPECT_EQ (value ("y_ctl_2"), 0.0f);
    EXPECT_EQ (pad.padValue (Braidmix::Axis::x), 0.0f);
    const std::vector<juce::String> gestures {
        "begin x_ctl_2", "set x_ctl_2", "end x_ctl_2", "begin y_ctl_2", "set y_ctl_2", "end y_ctl_2"
    };
    EXPECT_EQ (log.events, gestures);
    EXPECT_FALSE (parts (main()).history.canUndo());

    EXPECT_TRUE (redoKey());
    EXPECT_EQ (value ("x_ctl_2"), x);
    EXPECT_EQ (value ("y_ctl_2"), y);

    // A click that changes nothing makes no step; other keys are left to others.
    pad.pointerDown (leftButton, { 100.0f, 20.0f });
    pad.pointerUp (leftButton, { 100.0f, 20.0f });
    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("x_ctl_2"), 0.0f);
    EXPECT_FALSE (press (juce::KeyPress ('z', juce::ModifierKeys(), 0)));
}

// Saving a preset keeps the history; loading one that changes the sound ends it.
TEST_F (UndoTest, SavingKeepsTheHistoryAndLoadingEndsIt)
{
    block (0).pointerDown (leftButton, { 80.0f, 80.0f });
    block (0).pointerUp (leftButton, { 80.0f, 80.0f });
    main().timerCallback();
    ASSERT_TRUE (PresetLibrary::presetFolder().createDirectory()); // the fixture starts without one
    ASSERT_TRUE (processor.savePreset ("Kept"));
    main().timerCallback();
    EXPECT_TRUE (parts (main()).history.canUndo());

    setParameter (processor, "x_ctl_0", 0.9f);
    main().timerCallback();
    processor.loadPresetFile (processor.presetFileFor ("Kept"));
    main().timerCallback();
    EXPECT_FALSE (parts (main()).history.canUndo());
}

TEST_F (UndoTest, StepDrawingIsOneStepFromPressToRelease)
{
    auto& b = block (1);
    b.setViewMode (ViewMode::xSequence);
    const auto r0 = b.getStepRect (0), r3 = b.getStepRect (3);
    const juce::Point<float> top0 ((float) r0.getCentreX(), (float) r0.getY()),
        top3 ((float) r3.getCentreX(), (float) r3.getY());

    b.pointerDown (leftButton, top0);
    b.pointerDrag (leftButton, top0, top0);
    b.pointerDrag (leftButton, top3, top3);
    b.pointerUp (leftButton, top3);
    main().timerCallback();
    ASSERT_EQ (processor.stepValues (Axis::x)[1][0].load(), 1.0f);
    ASSERT_EQ (processor.stepValues (Axis::x)[1][3].load(), 1.0f);

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (b.steps (Braidmix::Axis::x)[0], 0.0f);
    EXPECT_EQ (b.steps (Braidmix::Axis::x)[3], 0.0f);
    main().timerCallback(); // the restored steps reach the processor like any edit
    EXPECT_EQ (processor.stepValues (Axis::x)[1][0].load(), 0.0f);

    EXPECT_TRUE (redoKey());
    main().timerCallback();
    EXPECT_EQ (processor.stepValues (Axis::x)[1][3].load(), 1.0f);
}

TEST_F (UndoTest, SlotMoveUndoesAsOneStepWithViewModesAndSteps)
{
    setParameter (processor, "fx_type_ctl_0", 9.0f);
    setParameter (processor, "x_ctl_0", 0.4f);
    Braidmix::EffectBlockTestAccess::steps (block (0), Braidmix::Axis::x)[5] = 0.5f;
    parts (main()).chainController.setViewMode (0, ViewMode::ySequence);
    parts (main()).history.clear();

    block (3).itemDropped ({ EffectBlockComponent::slotDragDescription, &block (0), { 10, 10 } });
    ASSERT_EQ (value ("fx_type_ctl_3"), 9.0f);
    ASSERT_EQ (block (3).viewMode(), ViewMode::ySequence);

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("fx_type_ctl_0"), 9.0f);
    EXPECT_EQ (value ("fx_type_ctl_3"), 0.0f);
    EXPECT_NEAR (value ("x_ctl_0"), 0.4f, 1e-6f);
    EXPECT_EQ (block (0).steps (Braidmix::Axis::x)[5], 0.5f);
    EXPECT_EQ (block (0).viewMode(), ViewMode::ySequence);
    EXPECT_EQ (processor.viewModes()[3], 0);
    EXPECT_FALSE (parts (main()).history.canUndo());

    EXPECT_TRUE (redoKey());
    EXPECT_EQ (value ("fx_type_ctl_3"), 9.0f);
    EXPECT_EQ (block (3).steps (Braidmix::Axis::x)[5], 0.5f);
}

// The other edits, one step each: a tile drop, RND, a randomizer group and a knob turn.
TEST_F (UndoTest, DropsRandomizerRndAndKnobTurnsAreOneStepEach)
{
    auto& m = main();
    const auto before = SoundState::of (processor);

    block (4).itemDropped ({ juce::var (17), nullptr, { 10, 10 } });
    clickButton (block (2).controls (Braidmix::Axis::y).randomButton);
    clickButton (parts (m).footer.randomizerView.groupButtons[3]); // ALL
    auto& in = parts (m).footer.inKnob.slider;
    in.setValue (-12.0, juce::sendNotificationSync); // not a gesture: not an edit of its own
    in.mouseDoubleClick (mouseEventOn (in, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_EQ (in.getValue(), 0.0);
    m.timerCallback();

    int steps = 0;
    while (parts (m).history.undo())
        ++steps;
    m.timerCallback();
    EXPECT_EQ (steps, 4);

    // Everything is as it was, but for the knob's change outside a gesture.
    auto after = SoundState::of (processor);
    const auto inIndex = (size_t) processor.parameterState().getParameter ("Input_Amp")->getParameterIndex();
    EXPECT_NEAR (
        processor.parameterState().getParameter ("Input_Amp")->convertFrom0to1 (after.parameters[inIndex]), -12.0f, 0.01f);
    after.parameters[inIndex] = before.parameters[inIndex];
    EXPECT_TRUE (after == before);
}

// A preset load from the arrows or the menu is one step: undoing it brings back the edited sound,
// its name and its modified mark; redoing it loads the preset again.
TEST_F (UndoTest, PresetLoadsUndoToTheEditedStateAndName)
{
    auto& m = main();
    ASSERT_TRUE (PresetLibrary::presetFolder().createDirectory());
    setParameter (processor, "x_ctl_0", 0.2f);
    writePreset (processor, "A");
    setParameter (processor, "x_ctl_0", 0.8f);
    processor.setStepValue (Axis::y, 1, 4, 0.6f);
    writePreset (processor, "B");
    processor.loadPresetFile (processor.presetFileFor ("A"));
    m.timerCallback();
    ASSERT_EQ (parts (m).header.presetLabel.getText(), "A");

    // Edits: a pad move and a step left in its block, not yet written to the processor.
    block (0).pointerDown (leftButton, { 80.0f, 80.0f });
    block (0).pointerUp (leftButton, { 80.0f, 80.0f });
    const auto edited = value ("x_ctl_0");
    auto steps = block (1).steps (Braidmix::Axis::y);
    steps[2] = 0.3f;
    parts (m).chainController.setSteps (1, Axis::y, steps);

    struct Case
    {
        const char* what;
        std::function<void()> load;
        const char* loaded;
    };
    const Case cases[] = {
        { "next arrow", [&] { clickButton (*parts (m).header.nextButton); }, "B" },
        { "menu", [&] { parts (m).presetsController.presetMenuItemChosen (2); }, "B" },
        { "previous arrow", [&] { clickButton (*parts (m).header.prevButton); }, "B" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.load();
        m.timerCallback();
        ASSERT_EQ (parts (m).header.presetLabel.getText(), c.loaded);
        ASSERT_NEAR (value ("x_ctl_0"), 0.8f, 1e-6f);
        ASSERT_EQ (block (1).steps (Braidmix::Axis::y)[2], 0.0f);

        EXPECT_TRUE (undoKey());
        m.timerCallback();
        EXPECT_EQ (value ("x_ctl_0"), edited);
        EXPECT_EQ (block (1).steps (Braidmix::Axis::y)[2], 0.3f);
        EXPECT_EQ (processor.stepValues (Axis::y)[1][2].load(), 0.3f);
        EXPECT_EQ (processor.stepValues (Axis::y)[1][4].load(), 0.0f);
        EXPECT_EQ (processor.presetName(), "A");
        EXPECT_EQ (parts (m).header.presetLabel.getText(), "A *");

        EXPECT_TRUE (redoKey());
        m.timerCallback();
        EXPECT_NEAR (value ("x_ctl_0"), 0.8f, 1e-6f);
        EXPECT_EQ (parts (m).header.presetLabel.getText(), "B");
        EXPECT_TRUE (undoKey()); // back to the edits for the next way of loading
        m.timerCallback();
    }

    // The earlier edits are still behind the load.
    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("x_ctl_0"), 0.2f);
}

TEST_F (UndoTest, ResetToDefaultsIsOneStep)
{
    auto& m = main();
    setParameter (processor, "fx_type_ctl_3", 12.0f);
    setParameter (processor, "Dry_Wet", 40.0f);
    auto steps = block (3).steps (Braidmix::Axis::x);
    steps[7] = 0.9f;
    parts (m).chainController.setSteps (3, Axis::x, steps);
    m.timerCallback();
    const auto before = SoundState::of (processor);

    parts (m).configMenuController.menuItemChosen (ConfigMenuController::resetItem);
    m.timerCallback();
    ASSERT_EQ (value ("fx_type_ctl_3"), 0.0f);
    ASSERT_EQ (block (3).steps (Braidmix::Axis::x)[7], 0.0f);

    EXPECT_TRUE (undoKey());
    m.timerCallback();
    const auto after = SoundState::of (processor);
    for (size_t i = 0; i < after.parameters.size(); ++i)
        EXPECT_EQ (after.parameters[i], before.parameters[i]) << processor.getParameters()[(int) i]->getName (64);
    EXPECT_TRUE (after.steps == before.steps);
    EXPECT_EQ (block (3).steps (Braidmix::Axis::x)[7], 0.9f);
    EXPECT_FALSE (parts (m).history.canUndo());
}

// Choosing what starts the sequencers is a step of its own, which the preset's modified mark
// ignores: the trigger belongs to the instance, not to the preset.
TEST_F (UndoTest, SequencerTriggerChoiceIsOneStep)
{
    auto& m = main();
    parts (m).configMenuController.menuItemChosen (ConfigMenuController::triggerNoteItem);
    parts (m).configMenuController.menuItemChosen (ConfigMenuController::triggerGateItem);
    m.timerCallback();
    ASSERT_EQ (processor.sequencerTrigger(), SequencerTrigger::Mode::gate);
    EXPECT_FALSE (parts (m).header.presetLabel.getText().endsWith (MainComponent::modifiedMark)) << parts (m).header.presetLabel.getText();

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (processor.sequencerTrigger(), SequencerTrigger::Mode::note);
    EXPECT_TRUE (undoKey());
    EXPECT_EQ (processor.sequencerTrigger(), SequencerTrigger::Mode::host);
    EXPECT_FALSE (parts (m).history.canUndo());
    EXPECT_TRUE (redoKey());
    EXPECT_EQ (processor.sequencerTrigger(), SequencerTrigger::Mode::note);
}

// Each click on a toggle and each learned controller is a step of its own, undone in the order
// made: undo after a bypass click undoes the bypass, not the knob reset before it.
TEST_F (UndoTest, BypassAndMidiLearnAreStepsInTheirPlace)
{
    auto& m = main();
    auto& in = parts (m).footer.inKnob.slider;
    setParameter (processor, "Input_Amp", -100.0f);
    const auto silent = value ("Input_Amp");
    in.mouseDoubleClick (mouseEventOn (in, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    ASSERT_EQ (value ("Input_Amp"), 0.0f);
    clickButton (*parts (m).chainView.metas[2]->toggles[0]); // the name bar: bypass
    ASSERT_EQ (value ("bypass_2"), 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
    processor.ccMapper().processMidi (midi, processor.parameterState());
    block (4).handleMenuChoice (2); // MAP LAST MOVED CC TO Y
    runPendingMessages();
    ASSERT_EQ (processor.ccMapper().getMappedController ("y_ctl_4"), 74);

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_4"), -1);
    EXPECT_EQ (value ("bypass_2"), 1.0f);

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("bypass_2"), 0.0f);
    EXPECT_FALSE (parts (m).chainView.metas[2]->toggles[0]->getToggleState());
    EXPECT_EQ (value ("Input_Amp"), 0.0f);

    EXPECT_TRUE (undoKey());
    EXPECT_EQ (value ("Input_Amp"), silent);

    EXPECT_TRUE (redoKey());
    EXPECT_TRUE (redoKey());
    EXPECT_TRUE (redoKey());
    EXPECT_EQ (value ("bypass_2"), 1.0f);
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_4"), 74);
}

// The quality is a change of the sound: the menu item switches it (ticked in High) as one step,
// undo and redo switch it back and forth, and the host hears of the latency each time.
TEST_F (UndoTest, QualitySwitchIsOneStepWithItsLatency)
{
    auto& m = main();
    const auto ticked = [&] {
        for (juce::PopupMenu::MenuItemIterator it (parts (m).configMenuController.createMenu()); it.next();)
            if (it.getItem().itemID == ConfigMenuController::highQualityItem)
                return it.getItem().isTicked;
        ADD_FAILURE() << "no quality item";
        return false;
    };
    ASSERT_FALSE (processor.highQuality());
    EXPECT_FALSE (ticked());

    parts (m).configMenuController.menuItemChosen (ConfigMenuController::highQualityItem);
    EXPECT_TRUE (processor.highQuality());
    EXPECT_TRUE (ticked());
    EXPECT_EQ (processor.getLatencySamples(), BraidmixAudioProcessor::latencyInHighQuality);

    EXPECT_TRUE (undoKey());
    EXPECT_FALSE (processor.highQuality());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (parts (m).history.canUndo());

    EXPECT_TRUE (redoKey());
    EXPECT_TRUE (processor.highQuality());
    EXPECT_EQ (processor.getLatencySamples(), BraidmixAudioProcessor::latencyInHighQuality);
}
