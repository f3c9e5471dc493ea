#include "core/EditorFactory.h"

#include "BraidmixAudioProcessorEditor.h"

namespace Braidmix
{

juce::AudioProcessorEditor* createBraidmixEditor (BraidmixAudioProcessor& processor)
{
    return new BraidmixAudioProcessorEditor (processor);
}

} // namespace Braidmix
