// The footer: knob looks and attachments, the scope's place and ownership.

#include "editor/ChainTestSupport.h"
#include "editor/EditorTestSupport.h"

using namespace Braidmix;
using braidmix_test::EditorTest;

TEST_F (EditorTest, FooterKnobsFollowTheirParametersAndOnlyMixIsBipolar)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    auto& footer = braidmix_test::parts (editor->getMainComponent()).footer;

    // Only the mix knob may carry the bipolar look; the in and out knobs are checked both ways,
    // needing the plain look and not the bipolar one.
    EXPECT_NE (dynamic_cast<qrv::QVBipolarLook*> (&footer.mixKnob.slider.getLookAndFeel()), nullptr);
    for (auto* knob : { &footer.inKnob, &footer.outKnob })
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
    } knobs[] = { { "Input_Amp", &footer.inKnob.slider, "IN" }, { "Output_Amp", &footer.outKnob.slider, "OUT" }, { "Dry_Wet", &footer.mixKnob.slider, "MIX" } };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.id);
        // Each footer knob is tied to the processor's parameter of that ID, which must exist
        // before the link is tested in both directions.
        auto* param = p.parameterState().getParameter (k.id);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (k.slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);

        // A slider moved to a quarter of its travel must reach the parameter as normalised 0.25,
        // and a host change to 0.8 must come back to the slider; 0.01 is the allowed slack either
        // way.
        k.slider->setValue (k.slider->proportionOfLengthToValue (0.25), juce::sendNotificationSync);
        EXPECT_NEAR (param->getValue(), 0.25f, 0.01f);
        param->setValueNotifyingHost (0.8f);
        // The host change reaches the slider through pending messages, so they are run before the
        // slider is read.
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
        // The footer lives in its own block so that its destruction can be checked after the block
        // closes.
        FooterView footer (p.scope());
        EXPECT_EQ (p.scope().getParentComponent(), &footer);

        for (const int width : { 980, 640, 1333 })
        {
            SCOPED_TRACE (width);
            footer.setBounds (0, 0, width, 100);
            const auto frame = footer.getScopeFrame();
            // Half the width is integer division, so an odd width such as 1333 gives 666 and the
            // frame's centre may sit one unit off.
            EXPECT_LE (std::abs (frame.getCentreX() - width / 2), 1);
            EXPECT_EQ (p.scope().getBounds(), frame.reduced (2));
            // Whatever the knobs area's width leaves over when split by 3 is added here, so those
            // spare units sit beside the 10-unit margin on the right.
            EXPECT_EQ (footer.mixKnob.caption.getRight() + 10 + (footer.getKnobsArea().getWidth() % 3), width);
            // The randomizer must end at or before the scope frame's left edge.
            EXPECT_LE (footer.randomizerView.getRight(), frame.getX());
        }
    }
    // The processor still holds the scope, but once the footer is gone the scope has no parent.
    EXPECT_EQ (p.scope().getParentComponent(), nullptr);
}

// While hovered or turned a footer knob shows its parameter's own text in place of its caption;
// a double-click on any knob (footer or sequence) returns it to its default as one host gesture.
TEST_F (EditorTest, KnobsShowTheirValueWhileSetAndReturnToTheirDefaultOnDoubleClick)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    auto& main = editor->getMainComponent();
    auto& footer = braidmix_test::parts (main).footer;

    const struct
    {
        FooterKnob* knob;
        const char* id;
        float value;
        const char* text;
    } cases[] = { { &footer.inKnob, "Input_Amp", -6.02f, "-6.02 dB" }, { &footer.outKnob, "Output_Amp", 3.0f, "+3.00 dB" }, { &footer.mixKnob, "Dry_Wet", 75.0f, "75.00 %" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* param = p.parameterState().getParameter (c.id);
        // Values are given in the parameter's own units and converted to its 0 to 1 range before
        // being sent.
        param->setValueNotifyingHost (param->convertTo0to1 (c.value));
        braidmix_test::pumpMessages();

        // While hovered, the caption shows the parameter's text, such as "-6.02 dB", and leaving
        // restores captionText.
        c.knob->slider.setPointerOver (true);
        EXPECT_EQ (c.knob->caption.getText(), c.text);
        c.knob->slider.setPointerOver (false);
        EXPECT_EQ (c.knob->caption.getText(), c.knob->captionText);

        // The log starts here, so only the double-click's host events are compared.
        braidmix_test::HostLog log (p);
        c.knob->slider.mouseDoubleClick (
            braidmix_test::mouseEventOn (c.knob->slider, { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue());
        const std::vector<juce::String> oneGesture {
            juce::String ("begin ") + c.id, juce::String ("set ") + c.id, juce::String ("end ") + c.id
        };
        // The reset must be exactly one begin, set and end for that parameter, in that order.
        EXPECT_EQ (log.events, oneGesture);
    }

    // A sequence knob on the first block, tied to x_seq_divisions_0, must reset to its default on
    // a double-click the same way the footer knobs do.
    auto& rate = braidmix_test::parts (main).chainView.blocks[0]->controls (Braidmix::Axis::x).knobs[0];
    auto* divisions = p.parameterState().getParameter ("x_seq_divisions_0");
    divisions->setValueNotifyingHost (1.0f);
    braidmix_test::pumpMessages();
    rate.mouseDoubleClick (
        braidmix_test::mouseEventOn (rate, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (divisions->getValue(), divisions->getDefaultValue());
}
