// The maker's looks: knob rings, button states, popup menu sizes, the embedded font and the
// transparent look of invisible click areas.

#include "editor/looks/QVBipolarLook.h"
#include "editor/looks/QVLook.h"
#include "editor/looks/QVTransparentLook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The knob is rendered at 124 px square; `at` measures from the centre using a radius of 60 px.
constexpr int knobSize = 124; // r = 60
constexpr float pi = juce::MathConstants<float>::pi;

// Renders one knob at a normalised position, with a fill colour that passes `ringAt`'s test of
// high red and low green, and detaches the look before returning so the slider no longer refers to
// it.
juce::Image renderKnob (juce::LookAndFeel& look, double position, bool enabled)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 1.0);
    slider.setValue (position, juce::dontSendNotification);
    slider.setEnabled (enabled);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
    slider.setBounds (0, 0, knobSize, knobSize);
    auto image = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    slider.setLookAndFeel (nullptr);
    return image;
}

/** The pixel at a fraction of the knob radius, at an angle clockwise from 12 o'clock. */
juce::Colour at (const juce::Image& image, float radiusFraction, float angle)
{
    const auto r = 60.0f * radiusFraction;
    const auto c = knobSize / 2.0f;
    // Angle 0 points straight up and y grows downwards, hence the minus on the cosine; for
    // example, 0.83 r at 1.5π gives r = 49.8, x = 62 − 49.8 ≈ 12 and y = 62, which is 9 o'clock.
    return image.getPixelAt ((int) std::round (c + r * std::sin (angle)), (int) std::round (c - r * std::cos (angle)));
}

bool ringAt (const juce::Image& image, float angle)
{
    // Between the front cap (0.75 r) and the edge of the value ring (0.9 r).
    const auto p = at (image, 0.83f, angle);
    // Accepts strong red with little green, so it tells the value ring apart from pixels that are
    // not drawn in the fill colour.
    return p.getRed() > 120 && p.getGreen() < 80;
}

} // namespace

// JUCE's default rotary range is 1.2π to 2.8π; the value shows as a ring from the start angle, or
// for the bipolar look from 12 o'clock (2π) in either direction.
TEST (QVLookTest, KnobRingSpansTheValue)
{
    qrv::QVLook common;
    qrv::QVBipolarLook bipolar;

    // Positions map linearly onto 1.2π to 2.8π. Bipolar 0.25 lands at 1.2 + 0.25 × 1.6 = 1.6π, so
    // its ring covers 1.8π but not 1.4π or 2.2π. Angles above 2π wrap around, so 2.5π is 3
    // o'clock.
    const struct
    {
        const char* what;
        juce::LookAndFeel* look;
        double position;
        float angle;
        bool ring;
    } cases[] = {
        { "common 0: empty", &common, 0.0, 1.3f * pi, false },
        { "common 0: empty", &common, 0.0, 2.0f * pi, false },
        { "common 1: whole range", &common, 1.0, 1.25f * pi, true },
        { "common 1: whole range", &common, 1.0, 2.0f * pi, true },
        { "common 1: whole range", &common, 1.0, 2.75f * pi, true },
        { "common 1: not below", &common, 1.0, 3.0f * pi, false },
        { "common 0.5: left half", &common, 0.5, 1.5f * pi, true },
        { "common 0.5: not right", &common, 0.5, 2.5f * pi, false },
        { "bipolar 0.5: nothing left", &bipolar, 0.5, 1.5f * pi, false },
        { "bipolar 0.5: nothing right", &bipolar, 0.5, 2.5f * pi, false },
        { "bipolar 0.25: a to 12", &bipolar, 0.25, 1.8f * pi, true },
        { "bipolar 0.25: not before a", &bipolar, 0.25, 1.4f * pi, false },
        { "bipolar 0.25: not right", &bipolar, 0.25, 2.2f * pi, false },
        { "bipolar 1: right side", &bipolar, 1.0, 2.5f * pi, true },
        { "bipolar 1: not left", &bipolar, 1.0, 1.5f * pi, false },
    };

    // Every case renders a fresh knob, so no state carries over from one case to the next.
    for (const auto& c : cases)
        EXPECT_EQ (ringAt (renderKnob (*c.look, c.position, true), c.angle), c.ring)
            << c.what << " at " << c.angle / pi << " pi";
}

// A disabled knob draws ring and pointer at half opacity; the knob artwork stays opaque.
TEST (QVLookTest, DisabledKnobHalvesOnlyRingAndPointer)
{
    qrv::QVLook look;
    // Both knobs are at full value, so the ring covers the whole range and 9 o'clock lies on it
    // when enabled.
    const auto on = renderKnob (look, 1.0, true);
    const auto off = renderKnob (look, 1.0, false);

    const auto ringOn = at (on, 0.83f, 1.5f * pi);
    const auto ringOff = at (off, 0.83f, 1.5f * pi);
    EXPECT_GT (ringOn.getRed(), 190);
    EXPECT_LT (ringOff.getRed(), 140);
    // The disabled ring's red must fall in a middle band, well under the enabled level but above
    // zero, which is consistent with half opacity.
    EXPECT_GT (ringOff.getRed(), 90);

    // At value 1 the pointer sits at the end angle of 2.8π; 0.33 r lies on it.
    const auto pointerOn = at (on, 0.33f, 2.8f * pi);
    const auto pointerOff = at (off, 0.33f, 2.8f * pi);
    EXPECT_EQ (pointerOn.getRed(), 255);
    EXPECT_LT (pointerOff.getRed(), 180);

    // 0.97 r is outside the ring, and 0.5 r at π (6 o'clock) lies in the gap of the rotary range,
    // so both points show artwork only and must match to the exact pixel.
    for (const auto [fraction, angle] : { std::pair { 0.97f, 1.5f * pi }, std::pair { 0.5f, 1.0f * pi } })
        EXPECT_EQ (at (on, fraction, angle).getARGB(), at (off, fraction, angle).getARGB())
            << "artwork at " << fraction << " r";
}

// Toggled on and held down look the same: black frame, darkened face, text-on colour. Off shows
// the face in the button colour with a grey frame; mouse-over changes nothing.
TEST (QVLookTest, ToggledAndDownButtonsLookTheSame)
{
    qrv::QVLook look;
    juce::TextButton button ("GO");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 60, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2060c0));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff0000ff));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00ff00));

    // Sets the toggle state, then draws the background and the text straight into a fresh
    // transparent image, passing the hover and pressed flags directly instead of through mouse
    // events.
    auto render = [&] (bool toggled, bool over, bool down) {
        button.setToggleState (toggled, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), over, down);
        look.drawButtonText (g, button, over, down);
        return image;
    };
    // Exact pixel-by-pixel equality; any single differing pixel fails the comparison.
    auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    auto hasColour = [] (const juce::Image& image, juce::uint32 argb) {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() == argb)
                    return true;
        return false;
    };

    const auto toggled = render (true, false, false);
    const auto down = render (false, false, true);
    const auto off = render (false, false, false);

    EXPECT_TRUE (same (toggled, down));
    EXPECT_TRUE (same (off, render (false, true, false))) << "mouse-over changes nothing";
    // Reads three points on the frame and face: the corner (0,0), the pixel just inside it (1,1)
    // and the face (3,3); the toggled face is the button colour blended 0.8 of the way towards
    // 0xff303030.
    EXPECT_EQ (toggled.getPixelAt (0, 0).getARGB(), 0xff000000u);
    EXPECT_EQ (toggled.getPixelAt (1, 1).getARGB(), 0xff303030u);
    EXPECT_EQ (toggled.getPixelAt (3, 3).getARGB(),
               juce::Colour (0xff2060c0).interpolatedWith (juce::Colour (0xff303030), 0.8f).getARGB());
    EXPECT_EQ (off.getPixelAt (0, 0).getARGB(), 0xff303030u);
    EXPECT_EQ (off.getPixelAt (3, 3).getARGB(), 0xff2060c0u);
    // Each text colour appears only in its own state: the on colour only when toggled, the off
    // colour only when off.
    EXPECT_TRUE (hasColour (toggled, 0xff00ff00));
    EXPECT_FALSE (hasColour (toggled, 0xff0000ff));
    EXPECT_TRUE (hasColour (off, 0xff0000ff));

    button.setLookAndFeel (nullptr);
}

TEST (QVLookTest, PopupMenuItemSizes)
{
    qrv::QVLook look;
    int w = 0, h = 0;

    // With the separator flag set, the text is ignored: the height is 10 when no standard height
    // is given, and half of 22 when it is.
    look.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 10);
    look.getIdealPopupMenuItemSize ({}, true, 22, w, h);
    EXPECT_EQ (h, 11);

    // With a standard height of 22, the 14 px font fits because 14 × 1.3 = 18.2 ≤ 22; the width is
    // the text width plus 44, which is twice the height.
    look.getIdealPopupMenuItemSize ("PRESET", false, 22, w, h);
    EXPECT_EQ (h, 22);
    EXPECT_EQ (w, look.getPopupMenuFont().getStringWidth ("PRESET") + 44) << "14 fits below 22 / 1.3";

    look.getIdealPopupMenuItemSize ("PRESET", false, 0, w, h);
    EXPECT_EQ (h, 18) << "14 x 1.3 rounded";

    // A standard height of 13 cannot hold a 14 px font, so the font shrinks to 13 / 1.3 = 10 and
    // the padding becomes 26, again twice the height.
    look.getIdealPopupMenuItemSize ("PRESET", false, 13, w, h);
    EXPECT_EQ (h, 13);
    EXPECT_EQ (w, juce::Font (13.0f / 1.3f).getStringWidth ("PRESET") + 26) << "font reduced to 13 / 1.3";
}

// Every text is set in the embedded Roboto Medium, whatever font a component asks for.
TEST (QVLookTest, EveryFontUsesTheEmbeddedTypeface)
{
    qrv::QVLook look;
    // Two very different requests, one plain and one a bold serif at 30, must resolve to the very
    // same typeface object.
    const auto a = look.getTypefaceForFont (juce::Font (12.0f));
    const auto b = look.getTypefaceForFont (juce::Font ("Serif", 30.0f, juce::Font::bold));
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a.get(), b.get());
    EXPECT_EQ (a->getName(), "Roboto");
    EXPECT_EQ (a->getStyle(), "Medium");
}

TEST (QVLookTest, SliderTextBoxIsANearBlackCentredLabel)
{
    qrv::QVLook look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    // The background is set to transparent, yet the pixel checked below must match a fixed dark
    // colour, so the label's fill does not come from this setting.
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    // The look creates the label and the unique_ptr takes ownership of it.
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));

    ASSERT_NE (dynamic_cast<qrv::QVLook::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 10.0f);

    box->setLookAndFeel (&look);
    box->setBounds (0, 0, 40, 16);
    const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (20, 1).getARGB(), juce::Colour (0xff272727).withMultipliedBrightness (0.3f).getARGB());
    box->setLookAndFeel (nullptr);
}

TEST (QVLookTest, TransparentLookDrawsNothingForButtonsAndKnobs)
{
    qrv::QVTransparentLook look;
    juce::TextButton button ("HIDDEN");
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);

    // Casts both to Component* so that a button and a knob fit in one initializer list.
    for (juce::Component* c : { (juce::Component*) &button, (juce::Component*) &knob })
    {
        c->setLookAndFeel (&look);
        c->setBounds (0, 0, 50, 50);
        const auto image = c->createComponentSnapshot (c->getLocalBounds(), true, 1.0f);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
        c->setLookAndFeel (nullptr);
    }
}
