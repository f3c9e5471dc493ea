#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qrv
{

/** Draws nothing for buttons and slider bodies: for invisible click areas laid over labels. */
class QVTransparentLook : public juce::LookAndFeel_V2
{
public:
    QVTransparentLook() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     const juce::Slider::SliderStyle, juce::Slider&) override
    {
    }
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVTransparentLook)
};

} // namespace qrv
