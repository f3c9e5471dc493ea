#pragma once

#include "QVLook.h"

namespace qrv
{

/**
    QVLook for knobs whose middle is neutral (the dry/wet mix): the value grows from 12 o'clock in
    either direction. Assumes JUCE's default rotary range, 1.2π to 2.8π, whose middle is 2π.
*/
class QVBipolarLook : public QVLook
{
public:
    QVBipolarLook() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** 2π in single precision. */
    const float centreAngle = 6.2831855f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVBipolarLook)
};

} // namespace qrv
