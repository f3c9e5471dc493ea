#pragma once

#include "ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qrv
{

/**
    The editor's dark, flat look: the palette's greys and accent, the embedded Roboto Medium
    for every text, and knobs drawn from the knob artwork with a coloured value ring. One instance
    per process, held through juce::SharedResourcePointer<QVLook>; the editor also installs it as
    the desktop's default look so that menus, tooltips and bubbles opened by the editor use it.

    It draws what the editor and the windows it opens show: text buttons, labels, rotary knobs,
    popup menus, and the scroll bars and combo boxes of JUCE's own file browser (where no native
    file dialog is at hand) and of the standalone's audio settings. Widgets none of these show
    (linear sliders, tab bars, tree views) keep LookAndFeel_V2's drawing.
*/
class QVLook : public juce::LookAndFeel_V2
{
public:
    QVLook();
    ~QVLook() override;

    /** Slider text boxes: the label drawn over a near-black fill. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp()
            : juce::Label ({}, {})
        {
        }
        void paint (juce::Graphics&) override;

    private:
        juce::SharedResourcePointer<Braidmix::ColourPalette> palette;
    };

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (
        juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isMouseButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    //==============================================================================
    // The flat greys every override draws with, read from the editor's one palette.
    juce::Colour panelColour() const { return palette->colour (Braidmix::PaletteColour::panel); }
    juce::Colour edgeColour() const { return palette->colour (Braidmix::PaletteColour::separator); }
    juce::Colour textColour() const { return palette->colour (Braidmix::PaletteColour::lightText); }
    juce::Colour accentColour() const { return palette->colour (Braidmix::PaletteColour::accent); }

protected:
    /** The value ring of a knob: a pie from angle `from` to `to` in the knob's ring area. */
    void drawKnobRing (juce::Graphics&, juce::Rectangle<float> knobSquare, float radius, float from, float to,
                       juce::Colour colour, float alphaFactor);
    /** A whole knob: back, value ring (from the start angle, or from centreAngle when fromCentre), front
        and pointer. */
    void drawKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                   float endAngle, juce::Slider&, bool fromCentre, float centreAngle);

private:
    juce::SharedResourcePointer<Braidmix::ColourPalette> palette;
    juce::Typeface::Ptr typeface;
    std::unique_ptr<juce::Drawable> knobBack;
    std::unique_ptr<juce::Drawable> knobFront;
    float fontScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVLook)
};

} // namespace qrv
