/*
 * Steps a parameter through its integer values on each click of one button, wrapping at the end of
 * the range.
 */
#include "CyclingButtonParameterBinder.h"

#include "core/ParameterGesture.h"

namespace Braidmix
{

CyclingButtonParameterBinder::CyclingButtonParameterBinder (
    juce::Button& b, juce::RangedAudioParameter* p, juce::NormalisableRange<float> r)
    : button (b), parameter (p), range (r), isLive (juce::PluginHostType().isAbletonLive())
{
    button.addListener (this);
}

CyclingButtonParameterBinder::~CyclingButtonParameterBinder()
{
    button.removeListener (this);
}

void CyclingButtonParameterBinder::buttonClicked (juce::Button* clicked)
{
    if (clicked != &button || parameter == nullptr)
        return;

    // Rounds the current value and adds one: on a 0..2 range, 2 becomes 3, which is past the end,
    // so it wraps to 0.
    auto next = (float) juce::roundToInt (range.convertFrom0to1 (parameter->getValue())) + 1.0f;
    if (next > range.end)
        next = range.start;

    const auto normalised = range.convertTo0to1 (next);

    // In Ableton Live the value is set directly; in other hosts it goes through
    // ParameterGesture::setAsOne.
    if (isLive)
    {
        parameter->setValueNotifyingHost (normalised);
    }
    else
    {
        ParameterGesture::setAsOne (*parameter, normalised);
    }
}

} // namespace Braidmix
