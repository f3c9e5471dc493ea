// The editor without a mouse and with a screen reader: the Tab order, what each key does (checked
// on the parameters and steps, with the host's gestures and the undo history), the accessibility
// tree's roles, titles and values, the announcements of changes made elsewhere, and the focus
// ring at 1x and 1.5x.

#include "editor/ChainTestSupport.h"
#include "editor/EditorTestSupport.h"

#include <functional>
#include <set>
#include <typeinfo>

using namespace Braidmix;
using namespace braidmix_test;

namespace
{
// Fixture that puts the editor in a real desktop window, so every key goes through the window's
// peer as the window system delivers it. Setup ends only after the main component holds the
// keyboard, or after 100 refreshes; if the focus never comes, the focus assertions in the tests
// fail instead of the setup hanging.
struct KeyboardTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        // addToDesktop gives the editor a peer; press() and keepInputFocus() call methods on
        // editor->getPeer(), which JUCE leaves null for a component that is not on the desktop.
        editor = openEditor (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (20);
        keepInputFocus(); // the window activated, as a window manager or host does
        // The editor's refreshes, as its timer gives them: the window's focus event can arrive a
        // few messages after the X server reports the focus, later still on a loaded machine.
        for (int refresh = 0; refresh < 100 && ! main().hasKeyboardFocus (false); ++refresh)
        {
            main().timerCallback();
            pumpMessages (5);
        }
    }

    void TearDown() override
    {
        // Destroys the editor while the processor it was opened for is still alive, and before the
        // base fixture's teardown runs.
        editor.reset();
        EditorTest::TearDown();
    }

    MainComponent& main() { return editor->getMainComponent(); }
    // Slots are indexed from 0 here, while titles and the tests' comments count from 1, so block
    // (2) is "slot 3"; the index is not range-checked.
    EffectBlockComponent& block (int slot) { return *parts (main()).chainView.blocks[(size_t) slot]; }
    EffectBlockMetaComponent& meta (int slot) { return *parts (main()).chainView.metas[(size_t) slot]; }
    // The raw value is in the parameter's own units, such as 9 for an effect type or 15 for a
    // sequence length, not the normalised 0..1 value.
    float value (const juce::String& id) { return processor.parameterState().getRawParameterValue (id)->load(); }
    // Used where a test needs to convert between the normalised 0..1 value the host sees and the
    // value in the parameter's own units.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameterState().getParameter (id); }

    /** A key as the window delivers it: to the focused control, then up to the editor. */
    bool press (const juce::KeyPress& key)
    {
        keepInputFocus();
        // The return value tells whether any component consumed the key; the tests read false as
        // "left for the host".
        return editor->getPeer()->handleKeyPress (key);
    }
    /** CTest runs editor tests side by side on one X display, and another test's window may take
        the input focus: a key moves our focus only while our window holds it. */
    void keepInputFocus()
    {
        auto* peer = editor->getPeer();
        // At most 200 tries of 5 message pumps each; if the focus still does not come, the key is
        // sent anyway and the test's own focus checks report it.
        for (int tries = 0; ! peer->isFocused() && tries < 200; ++tries)
        {
            peer->grabFocus();
            braidmix_test::pumpMessages (5);
        }
    }
    // The character is 0 for keys that type none; digit and space keys pass it so that controls
    // reading the typed character see it.
    bool press (int code, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        return press (juce::KeyPress (code, mods, character));
    }

    void focus (juce::Component& c)
    {
        c.grabKeyboardFocus();
        // An ASSERT in a helper returns only from the helper, so a test that calls focus() carries
        // on after this failure.
        ASSERT_TRUE (c.hasKeyboardFocus (false)) << "the X server gave the window no input focus";
    }

    void showView (int slot, ViewMode mode)
    {
        parts (main()).chainController.setViewMode (slot, mode);
        // The refresh lays out the new view's controls before a test looks for them or focuses
        // them.
        main().timerCallback();
    }

    // Declared before the editor, so even without TearDown the editor is destroyed first.
    BraidmixAudioProcessor processor;
    std::unique_ptr<BraidmixAudioProcessorEditor> editor;
};

const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
// commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
const juce::ModifierKeys ctrl { juce::ModifierKeys::commandModifier };

/** Whether a component is one the user can operate: a button, a knob, a pad or step row, a tile. */
bool isInteractive (juce::Component* c)
{
    // Labels and plain containers are left out; a picker tile counts through its EffectMiniature
    // type.
    return dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::Slider*> (c) != nullptr
           || dynamic_cast<EffectBlockComponent*> (c) != nullptr || dynamic_cast<EffectMiniature*> (c) != nullptr;
}

// Depth-first in child order, not in Tab order: a hidden child is skipped with its whole subtree,
// while an interactive child is still searched for interactive children inside it.
void collectShowingInteractive (juce::Component& parent, std::vector<juce::Component*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (isInteractive (child))
            found.push_back (child);
        collectShowingInteractive (*child, found);
    }
}

void collectHandlers (juce::AccessibilityHandler& handler, std::set<juce::AccessibilityHandler*>& found)
{
    // The set's insert result stops the walk at a handler seen before, so a handler reached twice
    // is counted and searched once; the starting handler itself is never inserted.
    for (auto* child : handler.getChildren())
        if (found.insert (child).second)
            collectHandlers (*child, found);
}
} // namespace

// The editor takes the keyboard when its window gets it, however late, and leaves a window the
// user moved to alone.
TEST_F (KeyboardTest, TheEditorFollowsItsWindowsActivationAndLeavesOtherWindowsAlone)
{
    // hasKeyboardFocus (false) asks about the main component itself, not about any of its
    // children.
    ASSERT_TRUE (main().hasKeyboardFocus (false));

    juce::Component other;
    other.setWantsKeyboardFocus (true);
    other.setBounds (0, 0, 200, 100);
    other.addToDesktop (0);
    other.setVisible (true);
    other.grabKeyboardFocus();
    pumpMessages (20);
    // Twenty refreshes are the same periodic refreshes that won the focus in SetUp; here they must
    // not take the keyboard back from the other window.
    for (int refresh = 0; refresh < 20; ++refresh)
        main().timerCallback();
    pumpMessages (20);
    EXPECT_TRUE (other.hasKeyboardFocus (false)) << "the editor took the keyboard back from another window";

    // Back in the editor's window with the focus on the window itself, as JUCE's standalone window
    // and hosts' frames take it when activated or clicked: the editor has it again, and Tab
    // enters the controls.
    editor->setWantsKeyboardFocus (true);
    // The editor wants the focus as a host frame would, and the check below shows it hands the
    // focus on to the main component.
    editor->grabKeyboardFocus();
    pumpMessages (20);
    EXPECT_TRUE (main().hasKeyboardFocus (false));
    EXPECT_TRUE (press (juce::KeyPress::tabKey));
    // From the main component, the first Tab lands on the first entry of the keyboard part's focus
    // order.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), parts (main()).keyboard.focusOrder().front());
    // Taken off the desktop before the local component goes out of scope.
    other.removeFromDesktop();
}

TEST_F (KeyboardTest, TheEditorTakesTheKeyboardWhenItsWindowShowsAndLeavesTheSpaceBarToTheHost)
{
    EXPECT_TRUE (main().hasKeyboardFocus (false));
    // press() returning false means the key was left unconsumed, so the host can still use space
    // and return for itself.
    EXPECT_FALSE (press (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_FALSE (press (juce::KeyPress::returnKey));
    // With only the main component focused, no control has the focus, so no ring is drawn.
    EXPECT_FALSE (parts (main()).focusRing.isVisible());
}

TEST_F (KeyboardTest, AFocusedPadShowsItsReadoutAndAFocusedKnobItsValue)
{
    focus (block (0));
    // A focused pad shows the same readout as during a drag.
    EXPECT_TRUE (block (0).isShowingReadout());

    auto& out = parts (main()).footer.outKnob;
    focus (out.slider);
    EXPECT_FALSE (block (0).isShowingReadout());
    // While its slider is focused, a knob's caption shows the formatted value in place of its
    // name, and goes back to "OUT" once the focus leaves.
    EXPECT_EQ (out.caption.getText(), out.slider.getTextFromValue (out.slider.getValue()));
    focus (main());
    EXPECT_EQ (out.caption.getText(), "OUT");
}

TEST_F (KeyboardTest, TabVisitsEveryControlOnceInReadingOrder)
{
    showView (2, ViewMode::xSequence); // slot 3 shows its X steps and their controls

    std::vector<juce::Component*> expected;
    auto& header = parts (main()).header;
    // Header order: previous, the preset name, next, config, save.
    for (juce::Component* c : { (juce::Component*) header.prevButton.get(), (juce::Component*) &header.presetButton,
                                (juce::Component*) header.nextButton.get(), (juce::Component*) header.configButton.get(),
                                (juce::Component*) header.saveButton.get() })
        expected.push_back (c);
    // Tiles in row order, row by row; the size check below fixes their count at 24.
    for (auto& line : parts (main()).picker.tiles)
        for (auto& tile : line)
            expected.push_back (tile.get());
    for (int slot = 0; slot < 6; ++slot)
    {
        expected.push_back (&block (slot));
        // Each sequence's switch follows its own tab: pad tab, X tab, X switch, Y tab, Y switch.
        for (juce::Component* c : { (juce::Component*) meta (slot).tabButtons[0].get(), (juce::Component*) meta (slot).tabButtons[1].get(),
                                    (juce::Component*) meta (slot).toggles[1].get(), (juce::Component*) meta (slot).tabButtons[2].get(),
                                    (juce::Component*) meta (slot).toggles[2].get() })
            expected.push_back (c);
        // Only index 2 shows its X sequence, so only it adds its two knobs and its two buttons.
        if (slot == 2)
        {
            auto& controls = block (2).controls (Braidmix::Axis::x);
            for (juce::Component* c : { (juce::Component*) &controls.knobs[0], (juce::Component*) &controls.knobs[1],
                                        (juce::Component*) &controls.directionButton, (juce::Component*) &controls.randomButton })
                expected.push_back (c);
        }
        // The name switch (bypass) comes last in each slot, after any sequence controls.
        expected.push_back (meta (slot).toggles[0].get());
    }
    for (auto& b : parts (main()).footer.randomizerView.groupButtons)
        expected.push_back (&b);
    for (auto& b : parts (main()).footer.randomizerView.slotButtons)
        expected.push_back (&b);
    for (auto* knob : { &parts (main()).footer.inKnob, &parts (main()).footer.outKnob, &parts (main()).footer.mixKnob })
        expected.push_back (&knob->slider);
    // 5 header buttons + 24 tiles + 6 slots × 7 controls + 4 sequence controls + 10 randomizer
    // buttons + 3 footer knobs = 88 stops.
    ASSERT_EQ (expected.size(), 5u + 24u + 6u * 7u + 4u + 10u + 3u);

    // Starting on the main component, the first Tab enters the first control, so exactly
    // expected.size() presses visit the whole order once.
    focus (main());
    std::vector<juce::Component*> visited;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_TRUE (press (juce::KeyPress::tabKey));
        visited.push_back (juce::Component::getCurrentlyFocusedComponent());
    }
    EXPECT_EQ (visited, expected);

    // Every control the user can operate is in the order, and Tab wraps round to the first.
    std::vector<juce::Component*> showing;
    collectShowingInteractive (main(), showing);
    for (auto* c : showing)
        EXPECT_EQ (std::count (visited.begin(), visited.end(), c), 1) << c->getTitle() << " " << typeid (*c).name();
    // One Tab more than the length of the order must wrap round to the first control.
    press (juce::KeyPress::tabKey);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), expected.front());

    // Shift+Tab walks back.
    press (juce::KeyPress::tabKey, shift);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), expected.back());
    press (juce::KeyPress::tabKey, shift);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), expected[expected.size() - 2]);
}

TEST_F (KeyboardTest, KeysEditThroughHostGesturesAndUndo)
{
    showView (3, ViewMode::xSequence);
    // Step 1 of index 3's X row starts at 0.2, so the digit key in a later case makes a visible
    // change to 0.7.
    processor.setStepValue (Axis::x, 3, 1, 0.2f);
    Braidmix::ProcessorTestAccess::markSequenceDataChanged (processor);
    main().timerCallback();
    // The pad starts at 0, 0 and the input gain at its default, so each case's expected value can
    // be traced from the cases before it.
    setParameter (processor, "fx_type_ctl_0", 9.0f); // LPF
    setParameter (processor, "fx_type_ctl_1", 15.0f); // VERB
    setParameter (processor, "x_ctl_0", 0.0f);
    setParameter (processor, "y_ctl_0", 0.0f);
    auto& in = parameter ("Input_Amp");
    const auto inDefault = in.convertFrom0to1 (in.getDefaultValue());
    setParameter (processor, "Input_Amp", inDefault);
    main().timerCallback();
    // The pad's default in its own units, which Delete must bring both axes back to.
    const auto padDefault = parameter ("x_ctl_0").convertFrom0to1 (parameter ("x_ctl_0").getDefaultValue());

    // The cases share one processor and run in order: each starts where the previous left it after
    // undo and redo, so "pad shift+up" expects X 0.01 from "pad right". The target is a function,
    // so it is looked up only when its case runs.
    struct Case
    {
        const char* what;
        std::function<juce::Component&()> target;
        juce::KeyPress key;
        std::vector<juce::String> gestures; // each "begin"/"end" pair the host hears, in order
        std::function<void()> check;
    };

    auto padOf = [this] (int slot) { return [this, slot]() -> juce::Component& { return block (slot); }; };
    auto near = [this] (const char* id, float expected) { EXPECT_NEAR (value (id), expected, 1.0e-5f) << id; };
    // A pad key moves both axes inside one pair of gestures: both begins first, then both ends.
    const std::vector<juce::String> padGesture { "begin x_ctl_0", "begin y_ctl_0", "end x_ctl_0", "end y_ctl_0" };

    // Pad traces: Right gives X 0 + 0.01; Shift+Up gives Y + 0.001; Page Up gives Y 0.001 + 0.1 =
    // 0.101; Shift+Page Up gives X 0.01 + 0.1 = 0.11; End sends X to 1 with Y unchanged; Shift+End
    // does the same for Y.
    const std::vector<Case> cases {
        { "pad right", padOf (0), juce::KeyPress (juce::KeyPress::rightKey), padGesture,
          [&] { near ("x_ctl_0", 0.01f), near ("y_ctl_0", 0.0f); } },
        { "pad shift+up", padOf (0), juce::KeyPress (juce::KeyPress::upKey, shift, 0), padGesture,
          [&] { near ("x_ctl_0", 0.01f), near ("y_ctl_0", 0.001f); } },
        { "pad page up", padOf (0), juce::KeyPress (juce::KeyPress::pageUpKey), padGesture,
          [&] { near ("y_ctl_0", 0.101f); } },
        { "pad shift+page up", padOf (0), juce::KeyPress (juce::KeyPress::pageUpKey, shift, 0), padGesture,
          [&] { near ("x_ctl_0", 0.11f); } },
        { "pad end", padOf (0), juce::KeyPress (juce::KeyPress::endKey), padGesture,
          [&] { near ("x_ctl_0", 1.0f), near ("y_ctl_0", 0.101f); } },
        { "pad shift+end", padOf (0), juce::KeyPress (juce::KeyPress::endKey, shift, 0), padGesture,
          [&] { near ("y_ctl_0", 1.0f); } },
        { "pad delete", padOf (0), juce::KeyPress (juce::KeyPress::deleteKey), padGesture,
          [&] { near ("x_ctl_0", padDefault), near ("y_ctl_0", padDefault); } },
        { "IN up", [this]() -> juce::Component& { return parts (main()).footer.inKnob.slider; }, juce::KeyPress (juce::KeyPress::upKey), { "begin Input_Amp", "end Input_Amp" }, [&] { EXPECT_NEAR (in.getValue(), in.getDefaultValue() + 0.01f, 0.001f); } }, // 1 % of the travel
        { "IN home", [this]() -> juce::Component& { return parts (main()).footer.inKnob.slider; }, juce::KeyPress (juce::KeyPress::homeKey), { "begin Input_Amp", "end Input_Amp" }, [&] { near ("Input_Amp", in.getNormalisableRange().start); } },
        { "IN delete", [this]() -> juce::Component& { return parts (main()).footer.inKnob.slider; }, juce::KeyPress (juce::KeyPress::deleteKey), { "begin Input_Amp", "end Input_Amp" }, [&] { near ("Input_Amp", inDefault); } },
        { "length down", [this]() -> juce::Component& { return block (3).controls (Braidmix::Axis::x).knobs[1]; }, juce::KeyPress (juce::KeyPress::downKey), { "begin x_seq_steps_3", "end x_seq_steps_3" }, [&] { near ("x_seq_steps_3", 15.0f); } },
        { "step right then 7", padOf (3), juce::KeyPress (juce::KeyPress::rightKey), {}, [&] {
             // Right has already moved the edited step from 0 to 1; the digit sets it to 0.7 in
             // the block at once, and the processor gets it only at the next refresh.
             ASSERT_TRUE (press (juce::KeyPress ('7', {}, '7')));
             EXPECT_FLOAT_EQ (block (3).steps (Braidmix::Axis::x)[1], 0.7f);
             main().timerCallback();
             EXPECT_FLOAT_EQ (processor.stepValues (Axis::x)[3][1].load(), 0.7f);
         } },
        { "step up", padOf (3), juce::KeyPress (juce::KeyPress::upKey), {}, [&] { EXPECT_FLOAT_EQ (block (3).steps (Braidmix::Axis::x)[1], 0.71f); } },
        { "enter on a tile", [this]() -> juce::Component& { return *parts (main()).picker.tiles[5][3]; }, // SPECTRE
          juce::KeyPress (juce::KeyPress::returnKey),
          { "begin fx_type_ctl_3", "end fx_type_ctl_3" },
          [&] { near ("fx_type_ctl_3", 23.0f); } },
        { "ctrl+right moves slot 1", padOf (0), juce::KeyPress (juce::KeyPress::rightKey, ctrl, 0), {}, [&] {
             near ("fx_type_ctl_0", 15.0f);
             near ("fx_type_ctl_1", 9.0f);
             EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &block (1)) << "the focus moves with the slot";
         } },
        { "space on bypass", [this]() -> juce::Component& { return *meta (4).toggles[0]; }, juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), { "begin bypass_4", "end bypass_4" }, [&] { near ("bypass_4", 1.0f); } },
    };

    // Each case focuses its target, records the host events around one key press, then checks the
    // values, the gestures and the undo history.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& target = c.target();
        focus (target);
        const auto before = SoundState::of (processor);
        HostLog log (processor);
        EXPECT_TRUE (press (c.key));
        // A button click arrives as a message, so it needs a pump before the refresh reads the new
        // state.
        pumpMessages(); // a button's click arrives as a message
        main().timerCallback();
        c.check();

        std::vector<juce::String> gestures;
        // "set" events are dropped, so only the order of the begin and end events is compared; a
        // case with no expected gestures skips the check.
        for (const auto& e : log.events)
            if (! e.startsWith ("set"))
                gestures.push_back (e);
        if (! c.gestures.empty())
            EXPECT_EQ (gestures, c.gestures);

        // One key press, one undo step, back to the sound before it (the bypass toggle is not an
        // editor edit and keeps its own state).
        if (juce::String (c.what) != "space on bypass")
        {
            ASSERT_TRUE (parts (main()).history.canUndo());
            const auto after = SoundState::of (processor);
            ASSERT_TRUE (parts (main()).history.undo());
            main().timerCallback();
            EXPECT_TRUE (SoundState::of (processor) == before);
            ASSERT_TRUE (parts (main()).history.redo());
            main().timerCallback();
            EXPECT_TRUE (SoundState::of (processor) == after);
        }
    }
}

TEST_F (KeyboardTest, MenuKeysOpenTheBlockMenuAndThePresetMenu)
{
    int blockMenus = 0;
    // The block's menu hook is replaced by a counter, so Shift+F10 is checked without opening a
    // real popup.
    block (1).showMenu = [&] (const juce::PopupMenu&) { ++blockMenus; };
    focus (block (1));
    EXPECT_TRUE (press (juce::KeyPress::F10Key, shift));
    EXPECT_EQ (blockMenus, 1);

    // On the preset name the menu key clicks it, which opens the preset menu (as the presets
    // controller's own tests show for a click).
    struct Clicks final : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++count; }
        int count = 0;
    } clicks;
    auto& presetButton = parts (main()).header.presetButton;
    presetButton.addListener (&clicks);
    focus (presetButton);
    EXPECT_TRUE (press (juce::KeyPress::F10Key, shift));
    // The click arrives as a message, so it is counted only after the pump.
    pumpMessages(); // the click arrives as a message
    EXPECT_EQ (clicks.count, 1);
    presetButton.removeListener (&clicks);
    // The click really opened the preset menu; it is closed and the messages pumped so that no
    // menu outlives the test.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (20);
}

TEST_F (KeyboardTest, TheAccessibilityTreeNamesEveryControlWithItsShownValue)
{
    // Index 2 shows its Y sequence, and index 0 becomes an LPF at X 0.5, Y 0.25; the expected
    // titles and values below come from these settings.
    showView (2, ViewMode::ySequence);
    setParameter (processor, "fx_type_ctl_0", 9.0f); // LPF
    setParameter (processor, "x_ctl_0", 0.5f);
    setParameter (processor, "y_ctl_0", 0.25f);
    main().timerCallback();

    auto* top = editor->getAccessibilityHandler();
    ASSERT_NE (top, nullptr);
    std::set<juce::AccessibilityHandler*> inTree;
    // Every handler reachable from the editor's handler, used to check that each control appears
    // in the tree.
    collectHandlers (*top, inTree);

    // The Tab order, plus the per-axis items of the first pad and the 16 step items of index 2;
    // these items take no Tab stop but must still be named and reachable.
    std::vector<juce::Component*> controls = parts (main()).keyboard.focusOrder();
    for (const auto axis : bothAxes)
        controls.push_back (&parts (main()).accessibility.padItem (0, axis));
    for (int step = 0; step < 16; ++step)
        controls.push_back (&parts (main()).accessibility.stepItem (2, step));

    std::set<juce::String> titles;
    for (auto* c : controls)
    {
        auto* handler = c->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << typeid (*c).name();
        const auto title = handler->getTitle();
        SCOPED_TRACE (title.toStdString());
        EXPECT_TRUE (inTree.count (handler) == 1) << "reachable from the editor";
        // Neither role may be unspecified or ignored.
        EXPECT_NE (handler->getRole(), juce::AccessibilityRole::unspecified);
        EXPECT_NE (handler->getRole(), juce::AccessibilityRole::ignored);
        EXPECT_FALSE (title.isEmpty());
        // The set's insert fails on a title already seen, so two controls that share a name fail
        // here.
        EXPECT_TRUE (titles.insert (title).second) << "titles are unique";

        auto* value = handler->getValueInterface();
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
        {
            ASSERT_NE (value, nullptr);
            EXPECT_EQ (value->getCurrentValueAsString(), slider->getTextFromValue (slider->getValue()));
        }
        // Only buttons that toggle when clicked must report "On" or "Off".
        if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && button->getClickingTogglesState())
        {
            ASSERT_NE (value, nullptr);
            EXPECT_EQ (value->getCurrentValueAsString(), button->getToggleState() ? "On" : "Off");
        }
    }

    // The titles the user hears, and values as the editor shows them.
    auto valueOf = [] (juce::Component& c) { return c.getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(); };
    EXPECT_EQ (block (0).getAccessibilityHandler()->getTitle(), "Slot 1 LPF pad");
    EXPECT_EQ (valueOf (block (0)), "CUTOFF 2.83 kHz, RESONANCE 0.25");
    // The X item speaks the same line that the pad's readout shows first.
    EXPECT_EQ (valueOf (parts (main()).accessibility.padItem (0, Axis::x)), block (0).readoutLines()[0]);
    EXPECT_EQ (valueOf (parts (main()).accessibility.padItem (0, Axis::y)), "RESONANCE 0.25");
    // Step items are numbered from 1, so step index 4 is "step 5".
    EXPECT_EQ (parts (main()).accessibility.stepItem (2, 4).getAccessibilityHandler()->getTitle(), "Slot 3 Y step 5");
    EXPECT_EQ (parts (main()).footer.inKnob.slider.getAccessibilityHandler()->getTitle(), "Input gain");

    auto& in = parts (main()).footer.inKnob;
    // Simulates hovering, during which the knob's caption shows its value, and the spoken value
    // must match it.
    in.slider.setPointerOver (true);
    EXPECT_EQ (valueOf (in.slider), in.caption.getText()) << "the value the knob shows while hovered";
    in.slider.setPointerOver (false);
    auto& rate = block (2).controls (Braidmix::Axis::y);
    EXPECT_EQ (valueOf (rate.knobs[0]), rate.valueLabels[0].getText());
    EXPECT_EQ (valueOf (rate.directionButton), rate.directionButton.getButtonText());
    EXPECT_EQ (valueOf (parts (main()).header.presetButton), parts (main()).header.presetLabel.getText());

    // A change the user did not make, such as host automation, shows in the pad's value and is
    // announced, at most once per interval.
    std::vector<juce::String> announced;
    // The announcement hook is replaced to record the titles that would be spoken.
    parts (main()).accessibility.announce = [&] (juce::AccessibilityHandler& h) { announced.push_back (h.getTitle()); };
    // Times are passed in by hand, one second ahead of the counter; the first refresh sets the
    // baseline, and what it announced is cleared.
    const auto t = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    parts (main()).accessibility.refresh (t);
    announced.clear();

    setParameter (processor, "x_ctl_0", 1.0f);
    // The pad item's value follows a parameter set from outside the editor at once: X at 1 reads
    // "CUTOFF 11.0 kHz".
    EXPECT_EQ (valueOf (parts (main()).accessibility.padItem (0, Axis::x)), "CUTOFF 11.0 kHz");
    parts (main()).accessibility.refresh (t + 50.0);
    // One change announces both the pad and its X item, in that order.
    const std::vector<juce::String> first { "Slot 1 LPF pad", "Slot 1 pad X" };
    EXPECT_EQ (announced, first);

    setParameter (processor, "x_ctl_0", 0.0f);
    // The change back to 0 comes 50 ms after the last announcement, inside the interval, so it
    // waits.
    parts (main()).accessibility.refresh (t + 100.0);
    EXPECT_EQ (announced, first) << "held back within the interval";
    // Once announceIntervalMs has passed since the announcement at t + 50, both titles are spoken
    // again.
    parts (main()).accessibility.refresh (t + 50.0 + EditorAccessibility::announceIntervalMs);
    EXPECT_EQ (announced.size(), 4u) << "and announced once it has passed";
    // Nothing changed since the last announcement, so this refresh adds nothing.
    parts (main()).accessibility.refresh (t + 1000.0);
    EXPECT_EQ (announced.size(), 4u) << "an unchanged value is not announced again";
}

TEST_F (KeyboardTest, FocusRingAtOneAndOneAndAHalfTimesTheDesignSize)
{
    processor.loadPresetFile (juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets").getChildFile ("Dubbed1.brxp"));
    for (size_t step = 0; step < 16; ++step) // a rising row, so the marked step stands out
        processor.setStepValue (Axis::x, 1, step, 0.25f + 0.045f * (float) step);
    Braidmix::ProcessorTestAccess::markSequenceDataChanged (processor);
    main().timerCallback();
    showView (1, ViewMode::xSequence);
    // At 1x the ring goes round the LPF pad of slot 3, at 1.5x round the step row of slot 2 with
    // the step the arrows edit marked.
    for (const auto [scale, slot] : { std::pair { 1.0f, 2 }, std::pair { 1.5f, 1 } })
    {
        // The 980 × 600 design size becomes 1470 × 900 at 1.5x.
        editor->setSize (juce::roundToInt (980 * scale), juce::roundToInt (600 * scale));
        main().timerCallback();

        focus (block (slot));
        auto& ring = parts (main()).focusRing;
        if (slot == 1)
        {
            // Home goes to step 0 and two Rights go to step index 2, whose rectangle the ring
            // marks 2 px wider on each side.
            press (juce::KeyPress::homeKey);
            press (juce::KeyPress::rightKey);
            press (juce::KeyPress::rightKey); // the third step
            EXPECT_EQ (ring.getStepArea(), main().getLocalArea (&block (1), block (1).getStepRect (2)).expanded (2));
        }
        else
        {
            main().timerCallback();
            // A pad has no steps, so the step area stays empty.
            EXPECT_TRUE (ring.getStepArea().isEmpty());
        }
        ASSERT_TRUE (ring.isVisible());
        // The ring is the block's bounds in the main component's coordinates, widened by
        // FocusRing::margin.
        EXPECT_EQ (ring.getRingArea(), main().getLocalArea (&block (slot), block (slot).getLocalBounds()).expanded (FocusRing::margin));

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        // The ring's accent shows on the screen just outside the block's left edge.
        const auto edge = editor->getLocalArea (&main(), ring.getRingArea());
        juce::SharedResourcePointer<ColourPalette> palette;
        int accent = 0;
        // Scans a strip round (4 × scale) px wide, 4 px at 1x and 6 px at 1.5x, from the ring's
        // left edge, skipping 10 px at the top and bottom; more than half the ring's height must
        // be accent pixels.
        for (int y = edge.getY() + 10; y < edge.getBottom() - 10; ++y)
            for (int x = edge.getX(); x < edge.getX() + juce::roundToInt (4 * scale); ++x)
                accent += image.getPixelAt (x, y) == palette->colour (PaletteColour::accent);
        EXPECT_GT (accent, edge.getHeight() / 2);

        // Kept for a person to look at; the pixel count above is the check.
        saveScreenshot (image, scale == 1.0f ? "focus_ring_1x.png" : "focus_ring_1.5x.png");

        focus (main());
        main().timerCallback();
        EXPECT_FALSE (ring.isVisible()) << "no ring while no control has the focus";
    }
}
