#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix
{
class BraidmixAudioProcessor;
}

namespace Braidmix::tools
{

/** Whole steps from the parameter's start to its end, when it has only a few values. */
bool isStepped (const juce::NormalisableRange<float>& range);

/** --set ID=VALUE: a number in the parameter's range, or one of its value texts ("ON", "1/8"), or
    an effect's name for an effect slot's type. Throws ToolError saying what was wrong. */
void applyOverride (BraidmixAudioProcessor& processor, const juce::String& id, const juce::String& text);

} // namespace Braidmix::tools
