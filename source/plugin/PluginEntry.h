#pragma once

#include "core/BraidmixAudioProcessor.h"

#include <memory>

namespace Braidmix
{

/** A new instance of the plug-in: the processor, with the editor installed as its window. Every
    format starts here: JUCE's through createPluginFilter, CLAP directly. */
std::unique_ptr<BraidmixAudioProcessor> createBraidmixPlugin();

} // namespace Braidmix
