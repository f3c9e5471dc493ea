// The footer: knob looks and attachments, the scope's place and ownership.

#include "EditorTestSupport.h"

using namespace Braidmix;
using braidmix_test::EditorTest;

// Two footer checks: the first opens a full editor and drives each knob both ways, slider to
// parameter and parameter back to slider, so a broken attachment fails either half. The second
// builds a lone footer around the processor's scope to check the layout at several widths, and
// checks that the scope has no parent once the footer is destroyed.
TEST_F (EditorTest, FooterKnobsFollowTheirParametersAndOnlyMixIsBipolar)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    auto& footer = editor->getMainComponent().footer;

    // Only the mix knob may carry the bipolar look; the in and out knobs are checked against both
    // looks to tell a plain look from the bipolar one.
    EXPECT_NE (dynamic_cast<qrv::QVBipolarLook*> (&footer.mixKnob.slider.getLookAndFeel()), nullptr);
    for (auto* knob : {&footer.inKnob, &footer.outKnob})
    {
        auto& look = knob->slider.getLookAndFeel();
        EXPECT_EQ (dynamic_cast<qrv::QVBipolarLook*> (&look), nullptr);
        EXPECT_NE (dynamic_cast<qrv::QVLook*> (&look), nullptr);
    }

    const struct
    {
        const char* id;
        juce::Slider* slider;
        const char* caption;
    } knobs[] = {{"Input_Amp", &footer.inKnob.slider, "IN"}, {"Output_Amp", &footer.outKnob.slider, "OUT"},
        {"Dry_Wet", &footer.mixKnob.slider, "MIX"}};

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        auto* param = p.parameters.getParameter (k.id);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (k.slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);

        // Going through the slider's own proportion makes the normalised parameter read 0.25
        // whatever the knob's range or skew.
        k.slider->setValue (k.slider->proportionOfLengthToValue (0.25), juce::sendNotificationSync);
        EXPECT_NEAR (param->getValue(), 0.25f, 0.01f);
        param->setValueNotifyingHost (0.8f);
        // Pumping lets any deferred attachment update reach the slider before it is read.
        braidmix_test::pumpMessages();
        EXPECT_NEAR (k.slider->valueToProportionOfLength (k.slider->getValue()), 0.8, 0.01);
    }

    EXPECT_EQ (footer.inKnob.caption.getText(), "IN");
    EXPECT_EQ (footer.outKnob.caption.getText(), "OUT");
    EXPECT_EQ (footer.mixKnob.caption.getText(), "MIX");
}

// The scope window stays centred and the knobs keep their 10-unit right margin at any width; the
// scope, which the processor owns, is given back when the footer goes.
TEST_F (EditorTest, FooterCentresTheScopeAndReleasesIt)
{
    BraidmixAudioProcessor p;
    {
        FooterView footer (p.outputVisualiser);
        EXPECT_EQ (p.outputVisualiser.getParentComponent(), &footer);

        for (const int width : {980, 640, 1333})
        {
            SCOPED_TRACE (width);
            footer.setBounds (0, 0, width, 100);
            const auto frame = footer.getScopeFrame();
            // Odd widths halve with a remainder, so one unit of slack is allowed: 1333 / 2 gives
            // 666.
            EXPECT_LE (std::abs (frame.getCentreX() - width / 2), 1);
            EXPECT_EQ (p.outputVisualiser.getBounds(), frame.reduced (2));
            // The three knobs share the knobs area, so the remainder of its width by three is left
            // beside the margin; a 301-wide area leaves 1.
            EXPECT_EQ (footer.mixKnob.caption.getRight() + 10 + (footer.getKnobsArea().getWidth() % 3), width);
            EXPECT_LE (footer.randomizerView.getRight(), frame.getX());
        }
    }
    EXPECT_EQ (p.outputVisualiser.getParentComponent(), nullptr);
}
