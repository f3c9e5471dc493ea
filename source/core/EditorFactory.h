#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix
{

class BraidmixAudioProcessor;

/** The plug-in window for a processor, owned by the caller. Defined with the editor, so that the
    processor reaches it through this declaration alone and core includes nothing of the editor. */
juce::AudioProcessorEditor* createBraidmixEditor (BraidmixAudioProcessor& processor);

} // namespace Braidmix
