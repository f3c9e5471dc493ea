#pragma once

#include "ClapAbi.h"

namespace Braidmix::clapformat
{

/**
    The preset-load extension: the host loads a preset it found through the preset-discovery
    factory (ClapPresetDiscovery). A factory preset comes from the library inside the plug-in
    (location kind "plugin", the load key naming the file), a user preset from its file. Either
    is applied as the plug-in's own preset menu applies it, and the host hears that it loaded, or
    why it did not.
*/
struct ClapPresetLoad
{
    static const clap_plugin_preset_load_t extension;
};

} // namespace Braidmix::clapformat
