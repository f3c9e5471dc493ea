/*
 * Wraps a parameter's begin/end change-gesture calls around its value changes. The jasserts check,
 * in debug builds, that begin, set and end come in that order and that gestures never nest. The
 * IfChanged variants compare against the normalised value from getValue.
 */
#include "ParameterGesture.h"

namespace Braidmix
{

void ParameterGesture::begin()
{
    jassert (! active);
    active = true;
    parameter.beginChangeGesture();
}

void ParameterGesture::set (float normalised)
{
    jassert (active);
    parameter.setValueNotifyingHost (normalised);
}

void ParameterGesture::setIfChanged (float normalised)
{
    if (parameter.getValue() != normalised)
        set (normalised);
}

void ParameterGesture::end()
{
    jassert (active);
    active = false;
    parameter.endChangeGesture();
}

void ParameterGesture::setAsOne (juce::AudioProcessorParameter& parameter, float normalised)
{
    // The local gesture is begun, set and ended before returning, so it never stays open.
    ParameterGesture gesture (parameter);
    gesture.begin();
    gesture.set (normalised);
    gesture.end();
}

void ParameterGesture::setAsOneIfChanged (juce::AudioProcessorParameter& parameter, float normalised)
{
    if (parameter.getValue() != normalised)
        setAsOne (parameter, normalised);
}

} // namespace Braidmix
