// The configuration menu: its items, and the actions behind them.

#include "editor/header/ConfigMenuController.h"
#include "editor/EditorTestSupport.h"

using namespace Braidmix;
using braidmix_test::EditorTest;
using braidmix_test::pumpMessages;

namespace
{

class ConfigMenuTest : public EditorTest
{
protected:
    // Runs the base fixture's setup before anything else, then builds the processor before the
    // controller, because the controller is constructed from `*processor` and the fixture's
    // button.
    void SetUp() override
    {
        EditorTest::SetUp();
        processor = std::make_unique<BraidmixAudioProcessor>();
        controller = std::make_unique<ConfigMenuController> (*processor, button);
    }

    void TearDown() override
    {
        // Tears down in reverse order of SetUp: the controller goes before the processor it was
        // built from, and the base fixture runs last.
        controller.reset();
        processor.reset();
        EditorTest::TearDown();
    }

    // Returns a file in the user's documents folder, creating the folder first if it is missing so
    // that a later write to the file can succeed; the file itself is not created.
    static juce::File documents (const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        folder.createDirectory();
        return folder.getChildFile (name);
    }

    // Declared before the pointers, so even without TearDown the controller would be destroyed
    // before the button it was given.
    juce::TextButton button;
    std::unique_ptr<BraidmixAudioProcessor> processor;
    std::unique_ptr<ConfigMenuController> controller;
};

} // namespace

TEST_F (ConfigMenuTest, MenuItemsInOrderWithTheVersionLineDisabled)
{
    // One row per item in depth-first order: depth 0 is the top menu and depth 1 a submenu entry;
    // id 0 marks a submenu header, and `ticked` defaults to false so only the HOST row sets it.
    const struct
    {
        int depth, id;
        const char* text;
        bool enabled;
        bool ticked = false;
    } expected[] = {
        { 0, 1, "RESET SETTINGS TO DEFAULT", true },
        { 0, 2, "SAVE CURRENT STATE AS DEFAULT", true },
        { 0, 0, "MIDI", true },
        { 1, 3, "LOAD MIDI MAP", true },
        { 1, 4, "SAVE MIDI MAP", true },
        { 0, 0, "SEQUENCER TRIGGER", true },
        { 1, 8, "HOST", true, true },
        { 1, 9, "NOTE", true },
        { 1, 10, "GATE", true },
        { 0, 11, "HIGH QUALITY (OVERSAMPLED)", true },
        { 0, 5, "OPEN PRESETS FOLDER", true },
        { 0, 6, "GO TO PREFERENCES FILE", true },
        { 0, 7, "Braidmix v 1.3.0", false },
    };

    // Holds pointers into `menu`, which stay valid only while that local menu lives, here until
    // the end of the test.
    struct Flat
    {
        int depth;
        const juce::PopupMenu::Item* item;
    };
    std::vector<Flat> flat;
    // A std::function rather than a plain lambda so it can call itself; each parent is pushed
    // before its children, so "MIDI" lands just before "LOAD MIDI MAP" and "SAVE MIDI MAP".
    std::function<void (const juce::PopupMenu&, int)> flatten = [&] (const juce::PopupMenu& m, int depth) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            flat.push_back ({ depth, &it.getItem() });
            if (it.getItem().subMenu != nullptr)
                flatten (*it.getItem().subMenu, depth + 1);
        }
    };
    const auto menu = controller->createMenu();
    flatten (menu, 0);

    // ASSERT rather than EXPECT, so the loop below never indexes past the end of `expected`.
    ASSERT_EQ (flat.size(), std::size (expected));
    size_t i = 0;
    for (; i < flat.size(); ++i)
    {
        const auto& item = *flat[i].item;
        const auto& e = expected[i];
        SCOPED_TRACE (e.text);
        EXPECT_EQ (flat[i].depth, e.depth);
        EXPECT_EQ (item.itemID, e.id);
        EXPECT_EQ (item.text, e.text);
        EXPECT_EQ (item.isEnabled, e.enabled);
        EXPECT_EQ (item.isTicked, e.ticked);
        // An item has a submenu exactly when its expected id is 0, which is true here only for
        // "MIDI" and "SEQUENCER TRIGGER".
        EXPECT_EQ (item.subMenu != nullptr, e.id == 0);
    }
    EXPECT_EQ (i, std::size (expected));
}

// The trigger's tick follows the instance's setting, and a choice sets it.
TEST_F (ConfigMenuTest, SequencerTriggerChoiceIsTickedAndSet)
{
    // Builds a fresh menu on every call so the ticks reflect the current setting; the `true` flag
    // makes the iterator descend into submenus, where the trigger items live, and two ticked items
    // would show as "A,B".
    const auto ticked = [this] {
        juce::StringArray names;
        const auto menu = controller->createMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().isTicked)
                names.add (it.getItem().text);
        return names.joinIntoString (",");
    };
    EXPECT_EQ (ticked(), "HOST");
    controller->menuItemChosen (ConfigMenuController::triggerGateItem);
    EXPECT_EQ (processor->sequencerTrigger(), SequencerTrigger::Mode::gate);
    EXPECT_EQ (ticked(), "GATE");
    controller->menuItemChosen (ConfigMenuController::triggerNoteItem);
    EXPECT_EQ (processor->sequencerTrigger(), SequencerTrigger::Mode::note);
    EXPECT_EQ (ticked(), "NOTE");
}

// Reset: every parameter to its default (as a host gesture), every step to 0, the blocks told to
// reload; the preset name and the MIDI map stay. A dismissed menu (0) does nothing.
TEST_F (ConfigMenuTest, ResetReturnsEverySettingToItsDefault)
{
    auto& p = *processor;
    // Sets each parameter to 0.7 of its normalised range, so the value is valid for every range
    // and can be told apart from the default.
    for (const auto* id : { "x_ctl_1", "y_ctl_4", "fx_type_ctl_2", "x_seq_active_5", "Dry_Wet", "Input_Amp" })
        braidmix_test::setParameter (p, id, p.parameterState().getParameter (id)->convertFrom0to1 (0.7f));
    p.setStepValue (Axis::x, 3, 5, 0.8f);
    p.setStepValue (Axis::y, 0, 15, 0.4f);
    p.setPresetName ("Kept");
    ASSERT_TRUE (p.ccMapper().loadMap (*juce::parseXML ("<Braidmix_MIDI_MAP><x_ctl_2 cc=\"74\"/></Braidmix_MIDI_MAP>")));
    // Consumed here so that the check after the reset reflects only what the reset itself flagged.
    p.takeSequenceDataChanged();

    // 0 is the result of a dismissed menu; the step set to 0.8 above must survive it.
    controller->menuItemChosen (0);
    EXPECT_FLOAT_EQ (p.stepValues (Axis::x)[3][5].load(), 0.8f);

    controller->menuItemChosen (ConfigMenuController::resetItem);
    // Only ranged parameters are compared, each on the normalised scale against its own default.
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
    // Covers 6 slots of 16 steps on both axes, including the two steps set to non-zero values
    // above.
    for (int slot = 0; slot < 6; ++slot)
        for (int step = 0; step < 16; ++step)
        {
            EXPECT_EQ (p.stepValues (Axis::x)[(size_t) slot][(size_t) step].load(), 0.0f);
            EXPECT_EQ (p.stepValues (Axis::y)[(size_t) slot][(size_t) step].load(), 0.0f);
        }
    EXPECT_TRUE (p.sequenceDataChanged());
    EXPECT_EQ (p.presetName(), "Kept");
    EXPECT_EQ (p.ccMapper().getMappedController ("x_ctl_2"), 74);
}

TEST_F (ConfigMenuTest, SaveAsDefaultWritesTheUserDefault)
{
    braidmix_test::setParameter (*processor, "y_ctl_0", 0.3f);
    controller->menuItemChosen (ConfigMenuController::saveDefaultItem);

    // Checks that the save wrote a readable document before a new processor is expected to start
    // from it.
    const auto xml = PresetLibrary::readDocument (PresetLibrary::userDefaultFile());
    ASSERT_NE (xml, nullptr);
    BraidmixAudioProcessor next; // starts from the user default
    EXPECT_FLOAT_EQ (next.parameterState().getRawParameterValue ("y_ctl_0")->load(), 0.3f);
}

// A saved map loads back into another instance; the file is written under the name exactly as
// chosen (no extension added); a file that is not a map changes nothing.
TEST_F (ConfigMenuTest, MidiMapSavesAndLoadsBack)
{
    ASSERT_TRUE (processor->ccMapper().loadMap (
        *juce::parseXML ("<Braidmix_MIDI_MAP><x_ctl_2 cc=\"74\"/><y_ctl_5 cc=\"12\"/></Braidmix_MIDI_MAP>")));

    // The name has no extension; deleting the file first means `existsAsFile` proves this save
    // wrote it.
    const auto file = documents ("live set map");
    file.deleteFile();
    ASSERT_TRUE (controller->saveMidiMapTo (file));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (file.withFileExtension ("mpcc").exists());

    BraidmixAudioProcessor other;
    ConfigMenuController otherMenu (other, button);
    ASSERT_TRUE (otherMenu.loadMidiMapFrom (file));
    EXPECT_EQ (other.ccMapper().getMappedController ("x_ctl_2"), 74);
    EXPECT_EQ (other.ccMapper().getMappedController ("y_ctl_5"), 12);
    // Exactly the two mappings from the file, with nothing carried over from elsewhere.
    EXPECT_EQ (other.ccMapper().getNumMappings(), 2);

    // Has the map extension but not a map root; both this file and a default File (what a
    // cancelled chooser yields) must fail and leave the two mappings in place.
    const auto notAMap = documents ("not a map.mpcc");
    ASSERT_TRUE (notAMap.replaceWithText ("<Something/>"));
    EXPECT_FALSE (otherMenu.loadMidiMapFrom (notAMap));
    EXPECT_FALSE (otherMenu.loadMidiMapFrom (juce::File())) << "a cancelled dialog";
    EXPECT_EQ (other.ccMapper().getNumMappings(), 2);

    // Removes both files, since they were written into the user's real documents folder.
    file.deleteFile();
    notAMap.deleteFile();
}

// Both MIDI items open a file dialog; closing the editor with one open is safe.
TEST_F (ConfigMenuTest, MidiItemsOpenAFileDialog)
{
    for (const int item : { ConfigMenuController::loadMidiMapItem, ConfigMenuController::saveMidiMapItem })
    {
        controller->menuItemChosen (item);
        EXPECT_NE (controller->getFileChooser(), nullptr) << item;
        // Pumps between items so that each asynchronous dialog gets to start before the next one
        // is opened.
        pumpMessages();
    }
    // Destroys the controller while a chooser is still open, then pumps so that any pending
    // callbacks run against the destroyed controller; the test passes if nothing crashes.
    controller.reset();
    pumpMessages();
}

// The button opens the real (asynchronous) menu; dismissing it does nothing.
TEST_F (ConfigMenuTest, ButtonOpensTheMenu)
{
    // Gives the button a size and a desktop peer so the popup menu has an on-screen target.
    button.setBounds (0, 0, 20, 20);
    button.addToDesktop (0);
    button.setVisible (true);
    // A marker value: if dismissing the menu acted as a choice such as reset, this step would
    // change.
    processor->setStepValue (Axis::x, 0, 0, 0.5f);

    button.triggerClick();
    pumpMessages();
    // Returns true only if a menu was open, which proves that the click opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
    EXPECT_FLOAT_EQ (processor->stepValues (Axis::x)[0][0].load(), 0.5f);
    button.removeFromDesktop();
}
