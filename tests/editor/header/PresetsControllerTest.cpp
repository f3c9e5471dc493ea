// The preset bar: the menu of presets, previous/next with wrap-around, and saving under a name.

#include "editor/header/PresetsController.h"
#include "editor/EditorTestSupport.h"

#include "core/FactoryLibrary.h"

using namespace Braidmix;
using braidmix_test::EditorTest;
using braidmix_test::pumpMessages;

namespace
{

struct MenuEntry
{
    int id;
    juce::String text;
    juce::Colour colour;
    bool enabled, ticked;
    bool marked; // an icon beside the name: the user's own preset
};

std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back ({ item.itemID, item.text, item.colour, item.isEnabled, item.isTicked, item.image != nullptr });
    }
    return out;
}

class PresetBarTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        processor = std::make_unique<BraidmixAudioProcessor>();
        header = std::make_unique<HeaderView>();
        header->setBounds (0, 0, 980, 60);
        controller = std::make_unique<PresetsController> (*processor, *header);
    }

    void TearDown() override
    {
        controller.reset();
        header.reset();
        processor.reset();
        EditorTest::TearDown();
    }

    /** Presets that differ in slot 0's X, so a load shows which one arrived. */
    void writePresets (const juce::StringArray& names)
    {
        const auto name = processor->presetName();
        for (int i = 0; i < names.size(); ++i)
        {
            braidmix_test::setParameter (*processor, "x_ctl_0", xFor (i));
            ASSERT_TRUE (processor->savePreset (names[i]));
        }
        braidmix_test::setParameter (*processor, "x_ctl_0", 0.0f);
        processor->setPresetName (name);
    }

    static float xFor (int i) { return 0.1f * (float) (i + 1); }
    float x0() const { return processor->parameterState().getRawParameterValue ("x_ctl_0")->load(); }

    void click (juce::Button& b)
    {
        b.triggerClick();
        pumpMessages();
    }

    std::unique_ptr<BraidmixAudioProcessor> processor;
    std::unique_ptr<HeaderView> header;
    std::unique_ptr<PresetsController> controller;
};

} // namespace

// Natural order ignoring case; the current preset alone in the accent colour; one plain item per
// file, id = position + 1; the menu shows under the name label, as wide as it, in one column.
TEST_F (PresetBarTest, MenuListsPresetsInNaturalOrderWithTheCurrentOneColoured)
{
    writePresets ({ "C10", "b", "A", "C9" });
    processor->setPresetName ("C9");

    const auto entries = entriesOf (controller->createPresetMenu());
    const juce::StringArray expected { "A", "b", "C9", "C10" };
    ASSERT_EQ (entries.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expected[i]);
        EXPECT_EQ (entries[(size_t) i].id, i + 1);
        EXPECT_EQ (entries[(size_t) i].text, expected[i]);
        EXPECT_TRUE (entries[(size_t) i].enabled);
        EXPECT_FALSE (entries[(size_t) i].ticked);
        EXPECT_EQ (entries[(size_t) i].colour, i == 2 ? juce::Colour (0xff1c91ab) : juce::Colour());
    }

    const auto options = controller->presetMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &header->presetLabel);
    EXPECT_EQ (options.getMinimumWidth(), 262);
    EXPECT_EQ (options.getStandardItemHeight(), 22);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 1);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);

    // "C10" was written first with X = 0.1.
    processor->applyViewModes ({ 1, 1, 1, 1, 1, 1 });
    controller->presetMenuItemChosen (4);
    EXPECT_EQ (processor->presetName(), "C10");
    EXPECT_FLOAT_EQ (x0(), xFor (0));
    for (auto mode : processor->viewModes())
        EXPECT_EQ (mode, 0) << "a load returns every slot to the pad";

    processor->setPresetName ("elsewhere");
    controller->presetMenuItemChosen (0);
    EXPECT_EQ (processor->presetName(), "elsewhere") << "a dismissed menu loads nothing";
}

// Clicking the name opens the real (asynchronous) menu; dismissing it changes nothing.
TEST_F (PresetBarTest, ClickingTheNameOpensTheMenu)
{
    writePresets ({ "One", "Two" });
    auto& top = *header;
    top.addToDesktop (0);
    top.setVisible (true);

    click (header->presetButton);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
    EXPECT_EQ (processor->presetName(), "INIT");
    EXPECT_FLOAT_EQ (x0(), 0.0f);
    top.removeFromDesktop();
}

TEST_F (PresetBarTest, PreviousAndNextWrapAround)
{
    writePresets ({ "A", "b", "C9", "C10" }); // X = 0.1, 0.2, 0.3, 0.4

    const struct
    {
        const char* current;
        bool next;
        const char* loaded;
        float x;
    } cases[] = {
        { "b", true, "C9", 0.3f }, { "b", false, "A", 0.1f }, { "C10", true, "A", 0.1f }, { "A", false, "C10", 0.4f }, { "INIT", true, "A", 0.1f }, { "INIT", false, "C10", 0.4f }, { "c10", true, "A", 0.1f }, // names compare case-sensitively
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + (c.next ? " next" : " prev"));
        processor->setPresetName (c.current);
        click (c.next ? *header->nextButton : *header->prevButton);
        EXPECT_EQ (processor->presetName(), c.loaded);
        EXPECT_FLOAT_EQ (x0(), c.x);
    }
}

TEST_F (PresetBarTest, EmptyFolderDoesNothing)
{
    for (const bool created : { false, true })
    {
        if (created)
            processor->presetFolder().createDirectory();

        braidmix_test::setParameter (*processor, "x_ctl_0", 0.5f);
        click (*header->nextButton);
        click (*header->prevButton);
        EXPECT_EQ (processor->presetName(), "INIT");
        EXPECT_FLOAT_EQ (x0(), 0.5f);
        EXPECT_TRUE (entriesOf (controller->createPresetMenu()).empty());
    }
}

// One list in name order; the user's presets (saved, or factory presets changed) are marked,
// unchanged factory presets are not, whatever their order.
TEST_F (PresetBarTest, MenuMarksTheUsersOwnPresetsApartFromUnchangedFactoryOnes)
{
    const auto folder = processor->presetFolder();
    for (const auto* name : { "Dubbed1", "Telephone", "Wide Ping Pong" })
        ASSERT_TRUE (folder.getChildFile (juce::String (name) + ".brxp").replaceWithText (FactoryLibrary::findPreset (name)->text()));
    const auto changed = folder.getChildFile ("Telephone.brxp");
    ASSERT_TRUE (changed.replaceWithText (changed.loadFileAsString().replace ("\"Telephone\"", "\"Telephone\" ")));
    writePresets ({ "Mine" });
    processor->setPresetName ("Telephone");

    const auto entries = entriesOf (controller->createPresetMenu());
    const juce::StringArray names { "Dubbed1", "Mine", "Telephone", "Wide Ping Pong" };
    const bool marked[] = { false, true, true, false };
    ASSERT_EQ (entries.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (entries[(size_t) i].text, names[i]);
        EXPECT_EQ (entries[(size_t) i].id, i + 1);
        EXPECT_EQ (entries[(size_t) i].marked, marked[i]);
        EXPECT_EQ (entries[(size_t) i].colour, i == 2 ? juce::Colour (0xff1c91ab) : juce::Colour());
    }
}

// Saving writes the current state under the name, makes it the current preset (coloured in the
// menu) and never replaces an existing preset unless asked to; unusable names write nothing.
TEST_F (PresetBarTest, SavingAddsThePresetAndAsksBeforeReplacing)
{
    writePresets ({ "Alpha" });
    braidmix_test::setParameter (*processor, "x_ctl_0", 0.25f);

    EXPECT_EQ (controller->saveCurrentAs ("  Beta Two ", false), PresetsController::SaveResult::saved);
    EXPECT_EQ (processor->presetName(), "Beta Two");
    auto entries = entriesOf (controller->createPresetMenu());
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[1].text, "Beta Two");
    EXPECT_EQ (entries[1].colour, juce::Colour (0xff1c91ab));

    braidmix_test::setParameter (*processor, "x_ctl_0", 0.75f);
    EXPECT_EQ (controller->saveCurrentAs ("Alpha", false), PresetsController::SaveResult::alreadyExists);
    controller->presetMenuItemChosen (1);
    EXPECT_FLOAT_EQ (x0(), xFor (0)) << "Alpha kept its state";

    braidmix_test::setParameter (*processor, "x_ctl_0", 0.75f);
    EXPECT_EQ (controller->saveCurrentAs ("Alpha", true), PresetsController::SaveResult::saved);
    braidmix_test::setParameter (*processor, "x_ctl_0", 0.0f);
    controller->presetMenuItemChosen (1);
    EXPECT_FLOAT_EQ (x0(), 0.75f);

    for (const auto* bad : { "", "   ", "a/b", "..", "what?" })
    {
        SCOPED_TRACE (bad);
        EXPECT_EQ (controller->saveCurrentAs (bad, true), PresetsController::SaveResult::refused);
    }
    EXPECT_EQ (entriesOf (controller->createPresetMenu()).size(), 2u);
    EXPECT_EQ (processor->presetName(), "Alpha");
}

// The disk button's prompt, driven as a user would: the name (prefilled with the current one),
// SAVE, and for an existing preset a REPLACE / CANCEL confirmation.
TEST_F (PresetBarTest, SaveDialogPromptsForANameAndConfirmsReplacing)
{
    auto answerPrompt = [&] (const juce::String& name, int button) {
        click (*header->saveButton);
        auto* dialog = controller->getSaveDialog();
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return;
        EXPECT_EQ (dialog->getTextEditorContents (PresetsController::nameFieldId), processor->presetName());
        dialog->getTextEditor (PresetsController::nameFieldId)->setText (name);
        dialog->exitModalState (button);
        pumpMessages();
        EXPECT_EQ (controller->getSaveDialog(), nullptr);
    };
    auto fileFor = [] (const juce::String& name) { return PresetLibrary::presetFileFor (name); };

    answerPrompt ("Cancelled", 0);
    EXPECT_FALSE (fileFor ("Cancelled").exists());

    braidmix_test::setParameter (*processor, "x_ctl_0", 0.5f);
    answerPrompt ("Fresh", 1);
    ASSERT_TRUE (fileFor ("Fresh").existsAsFile());
    EXPECT_EQ (processor->presetName(), "Fresh");
    EXPECT_EQ (controller->getOverwriteDialog(), nullptr);

    braidmix_test::setParameter (*processor, "x_ctl_0", 0.9f);
    for (const int confirm : { 0, 1 })
    {
        answerPrompt ("Fresh", 1);
        auto* confirmation = controller->getOverwriteDialog();
        ASSERT_NE (confirmation, nullptr);
        confirmation->exitModalState (confirm);
        pumpMessages();
        EXPECT_EQ (controller->getOverwriteDialog(), nullptr);

        const auto saved = PresetLibrary::readDocument (fileFor ("Fresh"));
        ASSERT_NE (saved, nullptr);
        BraidmixAudioProcessor reader;
        reader.applyStateXml (*saved, false, false);
        EXPECT_FLOAT_EQ (reader.parameterState().getRawParameterValue ("x_ctl_0")->load(), confirm == 1 ? 0.9f : 0.5f);
    }
}

// Closing the editor with the prompt open must not leave a callback pointing at a dead controller.
TEST_F (PresetBarTest, ClosingWithThePromptOpenIsSafe)
{
    click (*header->saveButton);
    ASSERT_NE (controller->getSaveDialog(), nullptr);
    controller.reset();
    pumpMessages();
    EXPECT_FALSE (PresetLibrary::presetFolder().getChildFile ("INIT.brxp").exists());
}

// The name carries a "*" while the sound differs from the preset last loaded or saved: after a
// parameter or a step edit, not after a change that is undone by hand, and never right after a
// load or a save.
TEST_F (EditorTest, PresetNameMarksASoundThatDiffersFromThePreset)
{
    BraidmixAudioProcessor p;
    writePreset (p, "Alpha");
    auto editor = openEditor (p);
    auto& main = editor->getMainComponent();
    auto& label = braidmix_test::parts (main).header.presetLabel;
    auto tick = [&] { main.timerCallback(); };

    braidmix_test::parts (main).presetsController.loadNext();
    tick();
    EXPECT_EQ (label.getText(), "Alpha");

    braidmix_test::setParameter (p, "y_ctl_3", 0.6f);
    tick();
    EXPECT_EQ (label.getText(), "Alpha *");
    braidmix_test::setParameter (p, "y_ctl_3", 0.0f);
    tick();
    EXPECT_EQ (label.getText(), "Alpha") << "back to the preset's sound";

    auto steps = braidmix_test::parts (main).chainView.blocks[2]->steps (Axis::x);
    steps[7] = 0.25f;
    braidmix_test::parts (main).chainController.setSteps (2, Axis::x, steps);
    tick();
    EXPECT_EQ (label.getText(), "Alpha *");

    braidmix_test::parts (main).presetsController.loadNext(); // the same, only preset: a load clears the mark
    tick();
    EXPECT_EQ (label.getText(), "Alpha");

    braidmix_test::setParameter (p, "Dry_Wet", 50.0f);
    tick();
    EXPECT_TRUE (main.isModified());
    ASSERT_EQ (braidmix_test::parts (main).presetsController.saveCurrentAs ("Beta", false), PresetsController::SaveResult::saved);
    tick();
    EXPECT_EQ (label.getText(), "Beta");
}

// The name prompt opens in the middle of the editor at every window size, with the keyboard in
// its field, so the first keys typed become the name.
TEST_F (EditorTest, SavePromptIsCentredAndTakesTheKeyboard)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto& main = editor->getMainComponent();

    for (const auto scale : { 1.0f, 1.43f, 1.5f, 1.52f })
    {
        SCOPED_TRACE (scale);
        editor->setSize (juce::roundToInt (980.0f * scale), juce::roundToInt (600.0f * scale));
        pumpMessages (20);
        braidmix_test::parts (main).presetsController.showSaveDialog();
        auto* dialog = braidmix_test::parts (main).presetsController.getSaveDialog();
        ASSERT_NE (dialog, nullptr);
        pumpMessages (20);

        const auto prompt = dialog->getScreenBounds().toFloat().getCentre();
        const auto window = editor->getScreenBounds().toFloat().getCentre();
        EXPECT_NEAR (prompt.x, window.x, 1.0f + scale);
        EXPECT_NEAR (prompt.y, window.y, 1.0f + scale);

        auto* field = dialog->getTextEditor (PresetsController::nameFieldId);
        ASSERT_NE (field, nullptr);
        EXPECT_TRUE (field->hasKeyboardFocus (false));
        EXPECT_EQ (field->getHighlightedText(), field->getText()); // typing replaces the old name

        dialog->exitModalState (0);
        pumpMessages (20);
    }
}
