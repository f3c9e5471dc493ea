#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix
{

class BraidmixAudioProcessor;

/** Makes the plug-in window for a processor, owned by the caller. */
using EditorMaker = juce::AudioProcessorEditor* (*) (BraidmixAudioProcessor&);

/** The editor is a library on top of the core, so the core cannot name it: the plug-in's entry
    (and a program that opens windows) installs its maker before the first window is asked for.
    Programs built on the core alone, the render tool and the core tests, install none and never
    open a window. Message thread. */
void installEditorMaker (EditorMaker maker) noexcept;

/** The window of the installed maker, or nullptr where none is installed. */
juce::AudioProcessorEditor* createBraidmixEditor (BraidmixAudioProcessor& processor);

} // namespace Braidmix
