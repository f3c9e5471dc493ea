#pragma once

#include "ClapAbi.h"

namespace Braidmix::clapformat
{

/**
    The preset-discovery factory: one provider, with which a host indexes Braidmix's presets
    without creating the plug-in. It declares the ".brxp" file type and two locations:

    - the factory library inside the plug-in (location kind "plugin"): every preset, its load key
      its path in the library ("Dubbed1.brxp", "MIDI/01 Clean.brxp");
    - the user's preset folder, where a host finds the presets the user saved; a file there that
      is still the unchanged factory preset is left out, the library already lists it.

    Each preset comes with its name, the plug-in's id, the effect types it plays (as features and
    as the description) and, for a file, its modification time. Presets are loaded through the
    preset-load extension (ClapPresetLoad).
*/
struct ClapPresetDiscovery
{
    static const clap_preset_discovery_factory_t factory;
};

} // namespace Braidmix::clapformat
