#pragma once

#include "BraidmixAudioProcessor.h"

namespace Braidmix
{

/**
    Applies a preset document as the presets menu does: with processing suspended, the state
    without the MIDI map, a fresh prepareToPlay (delay lines and reverb tails cleared) and every
    view back on the pad. The processor's loadPresetFile, the CLAP preset-load extension and the
    host preset files all go through here.
*/
void loadPresetDocument (BraidmixAudioProcessor& processor, const juce::XmlElement& document);

} // namespace Braidmix
