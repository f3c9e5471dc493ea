/*
 * Registers a maker that builds a new BraidmixAudioProcessorEditor for the processor it is given
 * and returns it as a raw pointer.
 */
#include "EditorFactory.h"

#include "BraidmixAudioProcessorEditor.h"
#include "core/EditorFactory.h"

namespace Braidmix
{

void useBraidmixEditor() noexcept
{
    installEditorMaker ([] (BraidmixAudioProcessor& processor) -> juce::AudioProcessorEditor* {
        return new BraidmixAudioProcessorEditor (processor);
    });
}

} // namespace Braidmix
