#include "QVLook.h"

#include "BinaryData.h"

namespace qrv
{

namespace
{
    std::unique_ptr<juce::Drawable> drawableFrom (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    bool isBarStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

    bool isMultiValueStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
    }
} // namespace

//==============================================================================
void QVLook::SliderLabelComp::paint (juce::Graphics& g)
{
    g.fillAll (palette->colour (Braidmix::PaletteColour::panel).withMultipliedBrightness (0.3f));
    getLookAndFeel().drawLabel (g, *this);
}

//==============================================================================
QVLook::QVLook()
    : typeface (juce::Typeface::createSystemTypefaceFor (
        BinaryData::RobotoMedium_ttf, (size_t) BinaryData::RobotoMedium_ttfSize)),
      knobBack (drawableFrom (BinaryData::knob_back_svg, BinaryData::knob_back_svgSize)), knobFront (drawableFrom (BinaryData::knob_front_svg, BinaryData::knob_front_svgSize))
{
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
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentWhite);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentWhite);
}

QVLook::~QVLook() = default;

juce::Typeface::Ptr QVLook::getTypefaceForFont (const juce::Font&)
{
    return typeface;
}

//==============================================================================
void QVLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                            bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.setColour (panelColour());
    g.fillRect (x, y, width, height);

    if (thumbSize <= 0)
        return;

    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    g.setColour (textColour().withAlpha (isMouseDown ? 0.9f : isMouseOver ? 0.7f
                                                                          : 0.45f));
    g.fillRoundedRectangle (thumb.reduced (2).toFloat(), 2.0f);
}

int QVLook::getDefaultScrollbarWidth()
{
    return 8;
}

int QVLook::getScrollbarButtonSize (juce::ScrollBar&)
{
    return 0;
}

//==============================================================================
void QVLook::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds();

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

    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2);
}

//==============================================================================
void QVLook::drawTreeviewPlusMinusBox (
    juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen, bool isMouseOver)
{
    const auto box = area.reduced (area.getWidth() * 0.2f, area.getHeight() * 0.2f);
    g.setColour (edgeColour());
    g.fillRect (box);
    g.setColour (textColour().withAlpha (isMouseOver ? 1.0f : 0.8f));
    g.drawRect (box, 1.0f);

    const auto line = juce::jmax (1.0f, box.getHeight() * 0.12f);
    const auto c = box.getCentre();
    const auto arm = box.getWidth() * 0.3f;
    g.fillRect (juce::Rectangle<float> (c.x - arm, c.y - line * 0.5f, arm * 2.0f, line));

    if (! isOpen)
        g.fillRect (juce::Rectangle<float> (c.x - line * 0.5f, c.y - arm, line, arm * 2.0f));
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

    juce::ColourGradient gradient (
        fade, 0.0f, h * 0.5f, fade.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f, false);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (w, h).reduced (1.0f));

    const auto halfBase = 0.3f * h;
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
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    if (standardMenuItemHeight < 1)
    {
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }
    else
    {
        idealHeight = standardMenuItemHeight;
        const auto limit = (float) standardMenuItemHeight / 1.3f;

        if (font.getHeight() > limit)
            font.setHeight (limit * fontScale);
    }

    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

//==============================================================================
void QVLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW,
                           int buttonH, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 3), 0.25f * w, 0.0f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 0.75f * w, h, false));
    g.fillAll();

    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 1);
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
        arrow.addTriangle (
            bx + 0.5f * bw, by + 0.7f * bh, bx + 0.7f * bw, by + 0.4f * bh, bx + 0.3f * bw, by + 0.4f * bh);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

juce::Font QVLook::getComboBoxFont (juce::ComboBox& box)
{
    return juce::Font (0.7f * (float) box.getHeight() * fontScale);
}

//==============================================================================
void QVLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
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
void QVLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (isBarStyle (style))
    {
        const auto bar =
            style == juce::Slider::LinearBar
                ? juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height)
                : juce::Rectangle<float> ((float) x, sliderPos, (float) width, (float) (y + height) - sliderPos);

        if (bar.getWidth() > 1.1f && bar.getHeight() > 1.1f)
        {
            const auto thumb = slider.findColour (juce::Slider::thumbColourId);
            g.setColour (thumb.withMultipliedAlpha ((slider.isEnabled() ? 1.0f : 0.5f) * 0.9f));
            g.fillRect (bar);
        }
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);

    if (isMultiValueStyle (style))
        drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void QVLook::drawBarBackground (
    juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider, bool fromCentre)
{
    const auto track = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto horizontal = slider.isHorizontal();
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    g.setColour (slider.findColour (juce::Slider::trackColourId).withBrightness (0.1f));
    g.fillRect (track);

    juce::Rectangle<float> value;

    if (! fromCentre)
    {
        value = horizontal ? track.withRight (sliderPos) : track.withTop (sliderPos);
        value = value.reduced (2.0f);
    }
    else
    {
        // Bipolar: the value grows from a centre line towards either end.
        g.setColour (thumb);
        if (horizontal)
            g.fillRect (juce::Rectangle<float> (track.getCentreX() - 1.0f, track.getY(), 2.0f, track.getHeight()));
        else
            g.fillRect (juce::Rectangle<float> (track.getX(), track.getCentreY() - 1.0f, track.getWidth(), 2.0f));

        const auto extent = horizontal ? track.getWidth() : track.getHeight();
        const auto half = extent / 2.0f;
        const auto p = horizontal ? (sliderPos - track.getX()) / extent : (track.getBottom() - sliderPos) / extent;
        const auto length = p < 0.5f ? half * (1.0f - 2.0f * p) : half * (2.0f * p - 1.0f);
        const auto towardsStart = p < 0.5f; // left, or down for a vertical slider

        if (horizontal)
            value = towardsStart
                        ? juce::Rectangle<float> (track.getCentreX() - length, track.getY(), length, track.getHeight())
                        : juce::Rectangle<float> (track.getCentreX(), track.getY(), length, track.getHeight());
        else
            value = towardsStart
                        ? juce::Rectangle<float> (track.getX(), track.getCentreY(), track.getWidth(), length)
                        : juce::Rectangle<float> (track.getX(), track.getCentreY() - length, track.getWidth(), length);

        value = value.reduced (2.0f);
        if ((horizontal ? value.getWidth() : value.getHeight()) <= 4.0f)
            value = {};
    }

    if (! value.isEmpty())
    {
        g.setColour (thumb);
        g.fillRect (value);

        const auto sheen = juce::Colours::white.withAlpha ((juce::uint8) 26);
        g.setGradientFill (horizontal ? juce::ColourGradient (sheen, 0.0f, value.getY(), sheen.withAlpha (0.0f), 0.0f,
                                                              value.getBottom(), false)
                                      : juce::ColourGradient (sheen, value.getX(), 0.0f, sheen.withAlpha (0.0f),
                                                              value.getRight(), 0.0f, false));
        g.fillRect (value);
    }

    g.setColour (edgeColour());
    g.drawRect (track, 2.0f);
}

void QVLook::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                         float, const juce::Slider::SliderStyle, juce::Slider& slider)
{
    drawBarBackground (g, x, y, width, height, sliderPos, slider, false);
}

void QVLook::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Markers for the two- and three-value styles, as small triangles in the thumb colour.
    const auto colour =
        slider.findColour (juce::Slider::thumbColourId).withMultipliedAlpha (slider.isEnabled() ? 1.0f : 0.5f);
    const auto size = (float) juce::jmin (12, slider.isHorizontal() ? height / 2 : width / 2);
    g.setColour (colour);

    auto marker = [&] (float pos, bool before) {
        juce::Path p;
        if (slider.isHorizontal())
        {
            const auto top = (float) y + (float) height * 0.5f;
            p.addTriangle (pos, top, pos + (before ? -size : size) * 0.5f, top + size, pos, top + size);
        }
        else
        {
            const auto left = (float) x + (float) width * 0.5f;
            p.addTriangle (left, pos, left + size, pos + (before ? size : -size) * 0.5f, left + size, pos);
        }
        g.fillPath (p);
    };

    if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        marker (minSliderPos, true);
        marker (maxSliderPos, false);
    }

    if (style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical)
    {
        const auto c = slider.isHorizontal()
                           ? juce::Rectangle<float> (sliderPos - 1.0f, (float) y, 2.0f, (float) height)
                           : juce::Rectangle<float> ((float) x, sliderPos - 1.0f, (float) width, 2.0f);
        g.fillRect (c);
    }
}

//==============================================================================
void QVLook::drawKnobRing (juce::Graphics& g, juce::Rectangle<float> knobSquare, float radius, float from, float to,
                           juce::Colour colour, float alphaFactor)
{
    juce::Path ring;
    ring.addPieSegment (knobSquare.reduced (0.1f * radius), from, to, 0.0f);
    g.setColour (colour.withAlpha ((juce::uint8) juce::jmin (255, (int) (0.8f * 255.0f * alphaFactor))));
    g.fillPath (ring);
}

void QVLook::drawKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                       float endAngle, juce::Slider& slider, bool fromCentre, float centreAngle)
{
    const auto r = (float) (juce::jmin (width / 2, height / 2) - 2);
    if (r <= 0.0f)
        return;

    const auto centre = juce::Point<float> ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
    const auto square = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto alphaFactor = slider.isEnabled() ? 1.0f : 0.5f;
    const auto colour = slider.findColour (juce::Slider::rotarySliderFillColourId);

    if (knobBack != nullptr)
        knobBack->drawWithin (g, square, juce::RectanglePlacement::stretchToFit, 1.0f);

    if (! fromCentre)
        drawKnobRing (g, square, r, startAngle, angle, colour, alphaFactor);
    else if (sliderPos < 0.5f)
        drawKnobRing (g, square, r, angle, centreAngle, colour, alphaFactor);
    else
        drawKnobRing (g, square, r, centreAngle, angle, colour, alphaFactor);

    if (knobFront != nullptr)
        knobFront->drawWithin (g, square.reduced (0.25f * r), juce::RectanglePlacement::stretchToFit, 1.0f);

    juce::Path pointer;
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
    const auto bar = isBarStyle (slider.getSliderStyle());

    l->setJustificationType (juce::Justification::centred);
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

//==============================================================================
// Tabs: flat faces in the panel greys; the front tab is the panel colour with an accent underline.

void QVLook::createTabButtonShape (juce::TabBarButton& button, juce::Path& p, bool, bool)
{
    p.addRectangle (button.getActiveArea().toFloat());
}

void QVLook::fillTabButtonShape (
    juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool isMouseOver, bool)
{
    const auto front = button.isFrontTab();
    g.setColour ((front ? panelColour() : edgeColour()).brighter (isMouseOver && ! front ? 0.05f : 0.0f));
    g.fillPath (path);

    const auto area = button.getActiveArea();
    g.setColour (front ? accentColour() : textColour().withAlpha (0.3f));
    g.fillRect (area.withTop (area.getBottom() - 2));
}

void QVLook::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea().toFloat();
    g.setColour (button.isFrontTab() ? juce::Colours::white : textColour());
    g.setFont (getTabButtonFont (button, area.getHeight()));
    g.drawFittedText (button.getButtonText().trim(), area.toNearestInt(), juce::Justification::centred, 1);
}

void QVLook::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::Path tab;
    createTabButtonShape (button, tab, isMouseOver, isMouseDown);
    fillTabButtonShape (button, g, tab, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

void QVLook::drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics& g)
{
    g.fillAll (edgeColour());
}

void QVLook::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics& g, int w, int h)
{
    g.setColour (panelColour());
    g.fillRect (0, h - 1, w, 1);
}

} // namespace qrv
