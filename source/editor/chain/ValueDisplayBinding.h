#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/**
    Keeps a label showing a parameter's own text. Host automation calls back on the audio thread;
    the label is then only touched later, on the message thread.
*/
class ValueDisplayBinding final : public juce::AudioProcessorValueTreeState::Listener, public juce::AsyncUpdater
{
public:
    ValueDisplayBinding (
        juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId, juce::Label* label);
    ~ValueDisplayBinding() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

private:
    juce::String currentText() const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::String parameterId;
    juce::Label* label;
    juce::String lastText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueDisplayBinding)
};

} // namespace Braidmix
