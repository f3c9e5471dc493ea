#pragma once

#include "core/FactoryLibrary.h"

#include <juce_core/juce_core.h>

namespace Braidmix::tools
{

/**
    The built-in factory library in the forms hosts' own preset browsers read:

    - VST3: one ".vstpreset" per preset, whose component state is the state the plug-in's VST3
      component stores, with the class ID of that component;
    - LV2: "presets.ttl", one pset:Preset per preset holding the state as the plug-in's LV2 state
      string, and "manifest-presets.ttl", the entries that name them in the bundle's manifest.

    The state is what an instance holds after loading the preset from its own menu, without the
    MIDI map: applying it leaves a learned map alone and every view on the pad, as a menu load does.
*/
/** The state of an instance that loaded this preset from its menu (no MIDI map). */
juce::MemoryBlock hostStateOf (const FactoryLibrary::File& preset);

/** The class ID of the plug-in's VST3 component, as the 32 hexadecimal digits preset files hold. */
juce::String vst3ComponentClassId();

/** A ".vstpreset" file's bytes holding a component state. */
juce::MemoryBlock vstPresetOf (const juce::MemoryBlock& componentState);

/** Writes vst3/ and lv2/ into the folder; the number of presets, or -1 when a file failed. */
int writeHostPresets (const juce::File& folder);

} // namespace Braidmix::tools
