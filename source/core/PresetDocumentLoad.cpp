/*
 * Suspends processing around the whole load so that no block runs on a half-applied state. It then
 * re-prepares at the current rate and block size, zeroes every view mode and raises
 * viewModesChanged.
 */
#include "PresetDocumentLoad.h"

namespace Braidmix
{

void loadPresetDocument (BraidmixAudioProcessor& processor, const juce::XmlElement& document)
{
    processor.suspendProcessing (true);
    processor.applyStateXml (document, false, false);
    processor.prepareToPlay (processor.currentSampleRate, processor.currentBlockSize);
    processor.viewModes.fill (0);
    processor.viewModesChanged.store (true);
    processor.suspendProcessing (false);
}

} // namespace Braidmix
