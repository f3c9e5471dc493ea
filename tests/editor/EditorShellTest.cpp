// The editor window: scaling of the 980 x 600 layout, rendered snapshots, the stored window size,
// the shared look and the 50 ms timer.

#include "EditorTestSupport.h"

using namespace Braidmix;
using braidmix_test::EditorTest;
using braidmix_test::pumpMessages;

namespace
{

juce::Image renderAndSave (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    braidmix_test::saveScreenshot (image, name);
    return image;
}

/** A child's bounds in the editor's (scaled) pixels. */
juce::Rectangle<int> inEditor (BraidmixAudioProcessorEditor& editor, juce::Component& child)
{
    return editor.getLocalArea (&child, child.getLocalBounds());
}

juce::Rectangle<int> scaled (juce::Rectangle<int> r, int s)
{
    return { r.getX() * s, r.getY() * s, r.getWidth() * s, r.getHeight() * s };
}

} // namespace

// At the design size and at twice it, every band and the header's and footer's controls sit where
// the layout puts them, scaled by one factor; the seams between the bands are black and the bands
// are painted in their panel colours. The PNGs are kept for looking at.
TEST_F (EditorTest, RendersTheLayoutAtDesignSizeAndTwiceIt)
{
    for (const int s : { 1, 2 })
    {
        SCOPED_TRACE (s);
        BraidmixAudioProcessor p;
        p.preferences()->setValue (PreferencesFile::editorWidthKey, 980 * s);
        p.preferences()->setValue (PreferencesFile::editorHeightKey, 600 * s);
        auto editor = openEditor (p);
        ASSERT_NE (editor, nullptr);
        auto& main = editor->getMainComponent();
        main.timerCallback();

        ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980 * s, 600 * s));
        EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 980, 600)) << "always laid out at the design size";

        const struct
        {
            const char* what;
            juce::Component* c;
            juce::Rectangle<int> design;
        } expected[] = {
            { "header", &braidmix_test::parts (main).header, { 0, 0, 980, 60 } },
            { "picker", &braidmix_test::parts (main).picker, { 0, 62, 980, 196 } },
            { "chain", &braidmix_test::parts (main).chainView, { 0, 260, 980, 238 } },
            { "footer", &braidmix_test::parts (main).footer, { 0, 500, 980, 100 } },
            { "prev", braidmix_test::parts (main).header.prevButton.get(), { 330, 18, 24, 24 } },
            { "preset label", &braidmix_test::parts (main).header.presetLabel, { 359, 18, 262, 24 } },
            { "preset button", &braidmix_test::parts (main).header.presetButton, { 359, 18, 262, 24 } },
            { "next", braidmix_test::parts (main).header.nextButton.get(), { 626, 18, 24, 24 } },
            { "config", braidmix_test::parts (main).header.configButton.get(), { 662, 20, 20, 20 } },
            { "IN knob", &braidmix_test::parts (main).footer.inKnob.slider, { 745, 523, 40, 40 } },
            { "IN caption", &braidmix_test::parts (main).footer.inKnob.caption, { 725, 563, 81, 16 } },
            { "OUT knob", &braidmix_test::parts (main).footer.outKnob.slider, { 826, 523, 40, 40 } },
            { "OUT caption", &braidmix_test::parts (main).footer.outKnob.caption, { 806, 563, 81, 16 } },
            { "MIX knob", &braidmix_test::parts (main).footer.mixKnob.slider, { 907, 523, 40, 40 } },
            { "MIX caption", &braidmix_test::parts (main).footer.mixKnob.caption, { 887, 563, 81, 16 } },
            { "scope", &braidmix_test::parts (main).footer.getScope(), { 369, 508, 241, 84 } },
        };
        for (const auto& e : expected)
            EXPECT_EQ (inEditor (*editor, *e.c), scaled (e.design, s)) << e.what;

        EXPECT_EQ (braidmix_test::parts (main).footer.getScopeFrame(), juce::Rectangle<int> (367, 6, 245, 88));
        EXPECT_EQ (braidmix_test::parts (main).footer.getKnobsArea(), juce::Rectangle<int> (725, 7, 245, 88));
        EXPECT_LE (braidmix_test::parts (main).footer.randomizerView.getRight(), braidmix_test::parts (main).footer.getScopeFrame().getX())
            << "the randomizer stays in the footer's free left part";

        const auto image = renderAndSave (
            *editor, juce::String ("editor_") + juce::String (980 * s) + "x" + juce::String (600 * s) + ".png");
        ASSERT_EQ (image.getWidth(), 980 * s);
        ASSERT_EQ (image.getHeight(), 600 * s);

        auto pixel = [&] (int x, int y) { return image.getPixelAt (x * s, y * s).getARGB(); };
        EXPECT_EQ (pixel (300, 3), 0xff272727u) << "header panel";
        for (const int seam : { 60, 258, 498 })
            EXPECT_EQ (pixel (490, seam), 0xff000000u) << "seam at " << seam;
        EXPECT_EQ (pixel (300, 500), 0xff303030u) << "footer separator line";
        EXPECT_EQ (pixel (680, 550), 0xff272727u) << "footer panel";
        EXPECT_EQ (pixel (367, 550), 0xff303030u) << "scope frame";
        EXPECT_EQ (pixel (365, 550), 0xff272727u) << "just left of the scope frame";
        EXPECT_EQ (pixel (362, 21), 0xff1c91abu) << "preset name background";
    }
}

TEST_F (EditorTest, OpensAtTheStoredSizeOrTheDesignSize)
{
    {
        BraidmixAudioProcessor p;
        auto editor = openEditor (p);
        EXPECT_EQ (editor->getWidth(), 980);
        EXPECT_EQ (editor->getHeight(), 600);
    }
    {
        BraidmixAudioProcessor p;
        p.preferences()->setValue (PreferencesFile::editorWidthKey, 1470);
        p.preferences()->setValue (PreferencesFile::editorHeightKey, 900);
        auto editor = openEditor (p);
        EXPECT_EQ (editor->getWidth(), 1470);
        EXPECT_EQ (editor->getHeight(), 900);
        EXPECT_FLOAT_EQ (editor->getMainComponent().getTransform().mat00, 1.5f);
        EXPECT_FLOAT_EQ (editor->getMainComponent().getTransform().mat11, 1.5f);
    }
    {
        BraidmixAudioProcessor p;
        Braidmix::ProcessorTestAccess::dropPreferences (p);
        auto editor = openEditor (p);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 980, 600));
        editor->setSize (490, 300); // nothing to write to, and nothing breaks
        EXPECT_FLOAT_EQ (editor->getMainComponent().getTransform().mat00, 0.5f);
    }
}

// Resizing through the constrainer (as the corner and the host do) keeps 980:600 and stops at a
// width of 245; every resize is written to the preferences file on disk, so the next window of any
// instance opens at that size.
TEST_F (EditorTest, ResizingKeepsTheProportionClampsAndIsRemembered)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);

    editor->setBoundsConstrained ({ 0, 0, 100, 61 });
    EXPECT_EQ (editor->getWidth(), 245);
    EXPECT_EQ (editor->getHeight(), 150);

    editor->setBoundsConstrained ({ 0, 0, 1300, 600 });
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 980.0 / 600.0, 0.01);

    editor->setBoundsConstrained ({ 0, 0, 1960, 1200 });
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1960, 1200));

    const auto onDisk = PreferencesFile::open();
    EXPECT_EQ (onDisk->getIntValue (PreferencesFile::editorWidthKey), 1960);
    EXPECT_EQ (onDisk->getIntValue (PreferencesFile::editorHeightKey), 1200);

    editor.reset();
    BraidmixAudioProcessor other;
    auto reopened = openEditor (other);
    EXPECT_EQ (reopened->getBounds(), juce::Rectangle<int> (0, 0, 1960, 1200));
}

// Two instances' windows use one look object, which is also the desktop default (so menus and
// dialogs get it); closing one leaves the other's look intact, closing the last takes it off.
TEST_F (EditorTest, EditorsShareOneLook)
{
    BraidmixAudioProcessor a, b;
    auto first = openEditor (a);
    auto second = openEditor (b);

    auto& look = first->getMainComponent().getLook();
    EXPECT_EQ (&look, &second->getMainComponent().getLook());
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &look);
    EXPECT_EQ (&braidmix_test::parts (second->getMainComponent()).header.presetLabel.getLookAndFeel(), &look);

    first.reset();
    EXPECT_EQ (&braidmix_test::parts (second->getMainComponent()).header.presetLabel.getLookAndFeel(), &look);
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &look);
    renderAndSave (*second, "editor_after_other_closed.png");

    second.reset();
    EXPECT_EQ (dynamic_cast<qrv::QVLook*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

// The timer copies the preset name into the header and applies a program change that waits for
// the editor, returning every slot to the pad view, within one period.
TEST_F (EditorTest, TimerKeepsTheHeaderAndPendingProgramChangesInStep)
{
    {
        BraidmixAudioProcessor q;
        braidmix_test::setParameter (q, "x_ctl_3", 0.75f);
        ASSERT_TRUE (q.savePreset ("Prog0"));
        PresetLibrary::midiPresetFolder().createDirectory();
        ASSERT_TRUE (PresetLibrary::presetFileFor ("Prog0").moveFileTo (
            PresetLibrary::midiPresetFolder().getChildFile ("Prog0.brxp")));
    }

    BraidmixAudioProcessor p;
    ASSERT_EQ (Braidmix::ProcessorTestAccess::midiPresetNames (p).size(), 1);
    auto editor = openEditor (p);
    auto& label = braidmix_test::parts (editor->getMainComponent()).header.presetLabel;

    p.setPresetName ("Somewhere");
    p.applyViewModes ({ 2, 2, 2, 2, 2, 2 });
    Braidmix::ProcessorTestAccess::deferProgramChange (p, 0);

    pumpMessages (120);

    EXPECT_FALSE (p.pendingProgramChange());
    EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_3")->load(), 0.75f);
    for (auto mode : p.viewModes())
        EXPECT_EQ (mode, 0);
    EXPECT_EQ (label.getText(), "Prog0");

    // Applied by the open editor, the program change is the editor's load: one undo step.
    auto& main = editor->getMainComponent();
    EXPECT_TRUE (braidmix_test::parts (main).history.undo());
    main.timerCallback();
    EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_3")->load(), 0.0f);
    EXPECT_EQ (label.getText(), "Somewhere");
}
