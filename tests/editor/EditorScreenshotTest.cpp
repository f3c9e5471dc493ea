// Pictures of the editor's feedback for a person to look at, kept in the build's screenshots
// folder: the pad's readout, a tooltip, the save prompt and the block menu at 1.5 times the design
// size. The rules the pictures show are checked too: the prompt and the menu scale with the editor,
// and the prompt draws with the editor's colours.

#include "ChainTestSupport.h"
#include "editor/picker/EffectMiniature.h"
#include "EditorTestSupport.h"

using namespace Braidmix;
using namespace braidmix_test;

namespace
{
struct ScreenshotTest : EditorTest
{
    void SetUp() override
    {
        EditorTest::SetUp();
        processor.loadPresetFile (
            juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets").getChildFile ("Dubbed1.brxp"));
        editor = openEditor (processor);
        editor->setSize (1470, 900); // 1.5 times the design size
        editor->addToDesktop (0);
        editor->setVisible (true);
        main().timerCallback();
    }

    void TearDown() override
    {
        editor.reset();
        EditorTest::TearDown();
    }

    MainComponent& main() { return editor->getMainComponent(); }
    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    BraidmixAudioProcessor processor;
    std::unique_ptr<BraidmixAudioProcessorEditor> editor;
};

/** The newest desktop window that is not the editor: an open menu. */
juce::Component* newestOtherWindow (juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (auto* c = desktop.getComponent (i); c != &editor && c->isVisible())
            return c;
    }
    return nullptr;
}
} // namespace

TEST_F (ScreenshotTest, PadReadoutWhileDragging)
{
    auto& pad = *parts (main()).chainView.blocks[0];
    pad.pointerDown (leftButton, { 50.0f, 40.0f });
    pad.pointerDrag (leftButton, { 60.0f, 50.0f }, { 60.0f, 50.0f });
    ASSERT_TRUE (pad.isShowingReadout());
    saveScreenshot (snapshot(), "feedback_pad_readout.png");
    pad.pointerUp (leftButton, { 60.0f, 50.0f });
}

// Slot 3 of "Dubbed1" plays its X from a sequence: the readout gives the playing step's value and
// says so, the solid dot is what sounds, a ring the dragged pad value.
TEST_F (ScreenshotTest, PadReadoutOfASequencedAxis)
{
    auto& pad = *parts (main()).chainView.blocks[2];
    ASSERT_TRUE (pad.sequenceOn (Braidmix::Axis::x));
    pad.pointerDown (leftButton, { 40.0f, 50.0f });
    pad.pointerDrag (leftButton, { 50.0f, 60.0f }, { 50.0f, 60.0f });
    ASSERT_TRUE (pad.readoutLines()[0].endsWith (" (SEQ)")) << pad.readoutLines()[0];
    saveScreenshot (snapshot(), "feedback_pad_readout_sequenced.png");
    pad.pointerUp (leftButton, { 50.0f, 60.0f });
}

TEST_F (ScreenshotTest, TooltipOverTheSaveButton)
{
    auto& save = *parts (main()).header.saveButton;
    auto& tip = editor->getTooltipWindow();
    tip.displayTip (save.localPointToGlobal (save.getLocalBounds().getBottomLeft()), save.getTooltip());
    ASSERT_TRUE (tip.isVisible());
    // Drawn inside the scaled content: 1.5 times its own size on screen.
    EXPECT_NEAR (tip.getScreenBounds().getHeight(), 1.5f * (float) tip.getHeight(), 2.0f);
    saveScreenshot (snapshot(), "feedback_tooltip.png");
}

TEST_F (ScreenshotTest, SavePromptInTheEditorsLook)
{
    auto& m = main();
    parts (m).presetsController.showSaveDialog();
    auto* dialog = parts (m).presetsController.getSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &m) << "inside the scaled content";
    EXPECT_FALSE (dialog->isOnDesktop());

    juce::SharedResourcePointer<ColourPalette> palette;
    int buttons = 0;
    for (auto* child : dialog->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            ++buttons;
            EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), palette->colour (Braidmix::PaletteColour::separator));
            EXPECT_EQ (button->findColour (juce::TextButton::textColourOffId), palette->colour (Braidmix::PaletteColour::lightText));
        }
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), palette->colour (Braidmix::PaletteColour::innerArea));
    }
    EXPECT_EQ (buttons, 2);

    const auto image = snapshot();
    saveScreenshot (image, "feedback_save_prompt.png");

    // No framework default survives in the picture: no lilac button face, no white field.
    const auto area = editor->getLocalArea (dialog, dialog->getLocalBounds());
    int lilac = 0, white = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            lilac += c == juce::Colour (0xffbbbbff);
            white += c == juce::Colour (0xffffffff);
        }
    EXPECT_EQ (lilac, 0);
    EXPECT_LT (white, 50);
}

TEST_F (ScreenshotTest, BlockMenuScalesWithTheEditor)
{
    auto& pad = *parts (main()).chainView.blocks[1];
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
    processor.ccMapper().processMidi (midi, processor.parameterState());
    processor.ccMapper().mapLastControllerTo ("x_ctl_1");
    // Looked at at once: without input focus (a bare X server) an open menu closes at its first
    // timer tick.
    pad.pointerDown (rightButton, { 60.0f, 60.0f });

    auto* menu = newestOtherWindow (*editor);
    ASSERT_NE (menu, nullptr);
    EXPECT_NEAR (menu->getDesktopScaleFactor(), 1.5f, 0.01f);

    const auto scale = menu->getDesktopScaleFactor();
    saveScreenshot (menu->createComponentSnapshot (menu->getLocalBounds(), true, scale), "feedback_block_menu_1.5x.png");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
}

// A bypassed slot reads as off: its pad, glow and randomizer button go dark in the effect's own
// hue, its name bar grey.
TEST_F (ScreenshotTest, BypassedSlotReadsAsOff)
{
    auto& m = main();
    const auto lit = parts (m).chainView.blocks[1]->accent();
    clickButton (*parts (m).chainView.metas[1]->toggles[0]);
    m.timerCallback();
    ASSERT_TRUE (parts (m).chainView.blocks[1]->isBypassed());

    const auto image = snapshot();
    saveScreenshot (image, "feedback_bypassed_slot.png");

    // Slot 2's randomizer button takes the dimmed colour, the other slots keep their own.
    const auto dim = ColourPalette::bypassed (lit);
    EXPECT_LT (dim.getBrightness(), 0.4f * lit.getBrightness() + 0.01f);
    EXPECT_NEAR (dim.getHue(), lit.getHue(), 0.01f);
    auto& slotButton = parts (m).footer.randomizerView.slotButtons[1];
    EXPECT_EQ (slotButton.findColour (juce::TextButton::buttonOnColourId), dim);
    EXPECT_EQ (parts (m).footer.randomizerView.slotButtons[0].findColour (juce::TextButton::buttonOnColourId),
               parts (m).chainView.blocks[0]->accent());
}

TEST_F (ScreenshotTest, MidiLearnWaitsInTheBlock)
{
    auto& pad = *parts (main()).chainView.blocks[2];
    pad.handleMenuChoice (5); // LEARN X
    pumpMessages (20);
    ASSERT_TRUE (parts (main()).chainController.isLearning());
    saveScreenshot (snapshot(), "feedback_midi_learn.png");

    // Escape stops it.
    EXPECT_TRUE (main().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (pad.learningAxis().has_value());
}

// Every effect's description shows whole, in an opaque bubble inside the editor, beside a tile of
// any line; NOTCH EQ's (top line) is the picture.
TEST_F (ScreenshotTest, DescriptionBubbleIsOpaqueAndFits)
{
    auto& m = main();
    auto& picker = parts (m).picker;
    EXPECT_TRUE (picker.bubble.findColour (juce::BubbleComponent::backgroundColourId).isOpaque());

    EffectMiniature* notch = nullptr;
    for (auto& line : picker.tiles)
        for (auto& tile : line)
        {
            const auto type = tile->getTypeIndex();
            SCOPED_TRACE (type);
            picker.descriptionRequested (*tile);
            ASSERT_TRUE (picker.bubble.isVisible());
            auto* parent = picker.bubble.getParentComponent();
            ASSERT_EQ (parent, &m);
            EXPECT_TRUE (parent->getLocalBounds().contains (picker.bubble.getBounds())) << picker.bubble.getBounds().toString();
            if (type == 8) // NOTCH EQ
                notch = tile.get();
        }
    ASSERT_NE (notch, nullptr);
    picker.descriptionRequested (*notch);
    saveScreenshot (snapshot(), "feedback_description.png");
}

// What a closed menu covered is drawn again without waiting for the pointer: an X server without
// a compositor or window manager may leave the menu's picture on the editor otherwise.
TEST_F (ScreenshotTest, ClosedMenuAreaIsDrawnAgain)
{
    struct PaintProbe final : juce::Component
    {
        PaintProbe() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } probe;
    auto& m = main();
    m.addAndMakeVisible (probe);
    probe.setBounds (m.getLocalBounds());
    pumpMessages (50);

    parts (m).chainView.blocks[1]->pointerDown (rightButton, { 60.0f, 60.0f });
    auto* menu = newestOtherWindow (*editor);
    ASSERT_NE (menu, nullptr);
    m.timerCallback(); // the refresh sees the menu over the editor
    probe.paints = 0;
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
    ASSERT_EQ (newestOtherWindow (*editor), nullptr);

    m.timerCallback();
    pumpMessages (100);
    EXPECT_GT (probe.paints, 0);
    m.removeChildComponent (&probe);
}
