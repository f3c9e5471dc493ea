/*
 * Look-and-feel for the editor's controls. One embedded typeface serves every font, palette-based
 * colours are set once in the constructor, and custom drawing covers scrollbars, text buttons,
 * popup menus, combo boxes, labels, rotary knobs and slider text boxes. All rotary drawing, here
 * and in subclasses, goes through drawKnob, which layers a back drawable, a value ring, a front
 * drawable and a pointer; its fromCentre flag switches the ring to grow from centreAngle. Slider
 * value boxes are SliderLabelComp instances, which paint a darkened panel colour under the usual
 * label drawing.
 */
#include "QVLook.h"

#include "BinaryData.h"

namespace qrv
{

namespace
{
    std::unique_ptr<juce::Drawable> drawableFrom (const char* data, int size)
    {
        // Drawable::createFromImageData returns nullptr for data it cannot parse, which is why
        // drawKnob checks both drawables before drawing them.
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    bool isBarStyle (juce::Slider::SliderStyle style)
    {
        // These are the two styles whose value box is drawn over the bar itself, so
        // createSliderTextBox gives them a see-through background.
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

} // namespace

//==============================================================================
void QVLook::SliderLabelComp::paint (juce::Graphics& g)
{
    // The panel colour at 30% brightness gives the value box a dark background of the same hue
    // before the look draws the text and outline.
    g.fillAll (palette->colour (Braidmix::PaletteColour::panel).withMultipliedBrightness (0.3f));
    getLookAndFeel().drawLabel (g, *this);
}

//==============================================================================
QVLook::QVLook()
    : typeface (juce::Typeface::createSystemTypefaceFor (
        BinaryData::RobotoMedium_ttf, (size_t) BinaryData::RobotoMedium_ttfSize)),
      knobBack (drawableFrom (BinaryData::knob_back_svg, BinaryData::knob_back_svgSize)), knobFront (drawableFrom (BinaryData::knob_front_svg, BinaryData::knob_front_svgSize))
{
    // Highlighted popup items and tooltips swap text and panel colours, so the highlight reads as
    // inverted.
    setColour (juce::PopupMenu::textColourId, textColour());
    setColour (juce::PopupMenu::highlightedBackgroundColourId, textColour());
    setColour (juce::PopupMenu::highlightedTextColourId, panelColour());
    setColour (juce::TooltipWindow::backgroundColourId, textColour());
    setColour (juce::TooltipWindow::textColourId, panelColour());
    setColour (juce::TooltipWindow::outlineColourId, juce::Colours::black);
    setColour (juce::ComboBox::backgroundColourId, panelColour());
    setColour (juce::ComboBox::textColourId, textColour());
    setColour (juce::ComboBox::outlineColourId, edgeColour());
    setColour (juce::ComboBox::arrowColourId, textColour());
    setColour (juce::ListBox::backgroundColourId, panelColour());
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, textColour());
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, accentColour());
    setColour (juce::TreeView::backgroundColourId, panelColour());
    setColour (juce::TreeView::linesColourId, textColour());
    // Transparent backgrounds leave only the drawable of each DrawableButton visible.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentWhite);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentWhite);
}

QVLook::~QVLook() = default;

juce::Typeface::Ptr QVLook::getTypefaceForFont (const juce::Font&)
{
    // Every font request gets the embedded typeface, whatever name the font asks for.
    return typeface;
}

//==============================================================================
void QVLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                            bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.setColour (panelColour());
    g.fillRect (x, y, width, height);

    // A thumb size of 0 or less means there is nothing to scroll, so only the background is drawn.
    if (thumbSize <= 0)
        return;

    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    // The thumb is brightest while dragged (0.9), lighter on hover (0.7) and faint at rest (0.45).
    g.setColour (textColour().withAlpha (isMouseDown ? 0.9f : isMouseOver ? 0.7f
                                                                          : 0.45f));
    // The thumb is inset 2 px on each side; with the default width of 8 it is 4 px wide.
    g.fillRoundedRectangle (thumb.reduced (2).toFloat(), 2.0f);
}

int QVLook::getDefaultScrollbarWidth()
{
    return 8;
}

int QVLook::getScrollbarButtonSize (juce::ScrollBar&)
{
    // A size of 0 gives scrollbars no arrow buttons.
    return 0;
}

//==============================================================================
void QVLook::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds();

    // Pressed or toggled buttons get a black outer edge, then an edge-coloured line, then a fill
    // 80% of the way from the button colour to the edge colour. Other buttons get a single edge
    // line around their own colour.
    if (button.getToggleState() || shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (bounds);
        g.setColour (edgeColour());
        g.fillRect (bounds.reduced (1));
        g.setColour (backgroundColour.interpolatedWith (edgeColour(), 0.8f));
        g.fillRect (bounds.reduced (2));
    }
    else
    {
        g.setColour (edgeColour());
        g.fillRect (bounds);
        g.setColour (backgroundColour);
        g.fillRect (bounds.reduced (1));
    }
}

void QVLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    const auto on = button.getToggleState() || shouldDrawButtonAsDown;
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // For an 80x24 button with neither side connected, yIndent is min(4, 7) = 4, cornerSize is 12,
    // each side indent is min(fontHeight, 8), and the text gets a 16 px high area.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // Text is drawn on at most two lines, and not at all when the indents leave no width.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

//==============================================================================
void QVLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (panelColour());
    g.setColour (edgeColour());
    g.drawRect (0, 0, width, height, 2);
}

juce::Font QVLook::getPopupMenuFont()
{
    return juce::Font (14.0f * fontScale, juce::Font::plain);
}

void QVLook::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const auto fade = panelColour();

    // Opaque panel at mid-height fades to transparent at the edge that faces the items, so the
    // items scroll out under the arrow.
    juce::ColourGradient gradient (
        fade, 0.0f, h * 0.5f, fade.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f, false);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (w, h).reduced (1.0f));

    const auto halfBase = 0.3f * h;
    // The up arrow has its base at 0.6h and its apex at 0.3h, so it points up; the down arrow
    // swaps them.
    const auto baseY = isScrollUpArrow ? 0.6f * h : 0.3f * h;
    const auto apexY = isScrollUpArrow ? 0.3f * h : 0.6f * h;

    juce::Path arrow;
    arrow.addTriangle (w * 0.5f - halfBase, baseY, w * 0.5f + halfBase, baseY, w * 0.5f, apexY);
    g.setColour (textColour());
    g.fillPath (arrow);
}

void QVLook::getIdealPopupMenuItemSize (
    const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // Separators are 50 px wide and half a standard item high, or 10 px when no standard
        // height is given.
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    if (standardMenuItemHeight < 1)
    {
        // With no standard height, the item is 1.3 times the font height.
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }
    else
    {
        idealHeight = standardMenuItemHeight;
        const auto limit = (float) standardMenuItemHeight / 1.3f;

        if (font.getHeight() > limit)
            font.setHeight (limit * fontScale);
    }

    // Adds one item height of room on each side of the text.
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

//==============================================================================
void QVLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW,
                           int buttonH, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    // A white at alpha 3 of 255 fading to none diagonally gives the box a faint sheen over its
    // background.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 3), 0.25f * w, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.75f * w, h, false));
    g.fillAll();

    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 1);
    // A black 1 px frame plus a 2 px black line along the bottom, with the outline colour inset 2
    // px inside it.
    g.fillRect (0, height - 2, width, 2);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (juce::Rectangle<int> (width, height).reduced (2), 1);

    if (box.isEnabled())
    {
        const auto bx = (float) buttonX;
        const auto by = (float) buttonY;
        const auto bw = (float) buttonW;
        const auto bh = (float) buttonH;

        juce::Path arrow;
        // Apex at 70% of the button height and base at 40%, so the arrow points down; disabled
        // boxes show no arrow.
        arrow.addTriangle (
            bx + 0.5f * bw, by + 0.7f * bh, bx + 0.7f * bw, by + 0.4f * bh, bx + 0.3f * bw, by + 0.4f * bh);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

juce::Font QVLook::getComboBoxFont (juce::ComboBox& box)
{
    // For example, a 20 px high box asks for a 14 * fontScale font.
    return juce::Font (0.7f * (float) box.getHeight() * fontScale);
}

//==============================================================================
void QVLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited its text editor shows the text, so only the outline is drawn
    // here.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // Allows as many lines as whole font heights fit, but at least one; a 30 px area with a 12
        // px font allows 2 lines.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

//==============================================================================
void QVLook::drawKnobRing (juce::Graphics& g, juce::Rectangle<float> knobSquare, float radius, float from, float to,
                           juce::Colour colour, float alphaFactor)
{
    juce::Path ring;
    ring.addPieSegment (knobSquare.reduced (0.1f * radius), from, to, 0.0f);
    // The ring's alpha is 204 when enabled and 102 when disabled.
    g.setColour (colour.withAlpha ((juce::uint8) juce::jmin (255, (int) (0.8f * 255.0f * alphaFactor))));
    g.fillPath (ring);
}

void QVLook::drawKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                       float endAngle, juce::Slider& slider, bool fromCentre, float centreAngle)
{
    // For a 60x40 area, r = min(30, 20) - 2 = 18, giving a 36x36 square centred in the area; areas
    // too small for a positive radius draw nothing.
    const auto r = (float) (juce::jmin (width / 2, height / 2) - 2);
    if (r <= 0.0f)
        return;

    const auto centre = juce::Point<float> ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
    const auto square = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
    // With the default range 1.2π to 2.8π and a position of 0.25, the angle is 1.6π.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto alphaFactor = slider.isEnabled() ? 1.0f : 0.5f;
    const auto colour = slider.findColour (juce::Slider::rotarySliderFillColourId);

    if (knobBack != nullptr)
        knobBack->drawWithin (g, square, juce::RectanglePlacement::stretchToFit, 1.0f);

    // Bipolar knobs fill between the value and the centre. For example, a position of 0.25 fills
    // 1.6π to 2π, and 0.75 fills 2π to 2.4π.
    if (! fromCentre)
        drawKnobRing (g, square, r, startAngle, angle, colour, alphaFactor);
    else if (sliderPos < 0.5f)
        drawKnobRing (g, square, r, angle, centreAngle, colour, alphaFactor);
    else
        drawKnobRing (g, square, r, centreAngle, angle, colour, alphaFactor);

    if (knobFront != nullptr)
        knobFront->drawWithin (g, square.reduced (0.25f * r), juce::RectanglePlacement::stretchToFit, 1.0f);

    juce::Path pointer;
    // The pointer stands above the centre, from 0.45r to 0.2r, pointing at 12 o'clock; rotating it
    // by the angle turns it to the value.
    pointer.addRectangle (-0.05f * r, -0.45f * r, 0.1f * r, 0.25f * r);
    g.setColour (colour.withAlpha ((juce::uint8) (int) (255.0f * alphaFactor)));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}

void QVLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawKnob (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider, false, 0.0f);
}

juce::Label* QVLook::createSliderTextBox (juce::Slider& slider)
{
    auto* l = new SliderLabelComp();
    // Bar styles get a transparent label background so the bar shows through, and a 70%-opaque
    // editor background while the value is being typed.
    const auto bar = isBarStyle (slider.getSliderStyle());

    l->setJustificationType (juce::Justification::centred);
    // Asks for a decimal keypad where the platform has an on-screen keyboard.
    l->setKeyboardType (juce::TextInputTarget::decimalKeyboard);
    l->setFont (juce::Font (10.0f));

    l->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    l->setColour (juce::Label::backgroundColourId,
                  bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    l->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    l->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    l->setColour (juce::TextEditor::backgroundColourId,
                  slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    l->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    l->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));

    return l;
}

} // namespace qrv
