#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/**
    Each click moves a stepped parameter to its next value, wrapping from the end of its range to
    the start (the sequence direction: forward, backward, random, forward...). The button's text is
    written by whoever shows it, not here.
*/
class CyclingButtonParameterBinder final : public juce::Button::Listener
{
public:
    CyclingButtonParameterBinder (
        juce::Button& button, juce::RangedAudioParameter* parameter, juce::NormalisableRange<float> range);
    ~CyclingButtonParameterBinder() override;

    void buttonClicked (juce::Button*) override;

private:
    juce::Button& button;
    juce::RangedAudioParameter* parameter;
    juce::NormalisableRange<float> range;
    bool isLive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CyclingButtonParameterBinder)
};

} // namespace Braidmix
