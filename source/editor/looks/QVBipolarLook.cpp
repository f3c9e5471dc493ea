/*
 * Draws each knob through QVLook's shared knob routine, filling its ring from centreAngle to the
 * value rather than from the start angle.
 */
#include "QVBipolarLook.h"

namespace qrv
{

void QVBipolarLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawKnob (
        g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider, true, centreAngle);
}

} // namespace qrv
