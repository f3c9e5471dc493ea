/*
 * Makes each plug-in instance, installing the editor before the processor is built; JUCE's entry
 * point takes ownership through the released raw pointer.
 */
#include "PluginEntry.h"

#include "editor/EditorFactory.h"

namespace Braidmix
{

std::unique_ptr<BraidmixAudioProcessor> createBraidmixPlugin()
{
    useBraidmixEditor();
    return std::make_unique<BraidmixAudioProcessor>();
}

} // namespace Braidmix

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return Braidmix::createBraidmixPlugin().release();
}
