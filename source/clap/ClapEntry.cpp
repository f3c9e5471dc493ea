// The exported entry of Braidmix.clap: one factory, offering one plug-in.

#include "ClapPlugin.h"

#include <cstring>

namespace
{
using Braidmix::clapformat::ClapPlugin;

const clap::PluginFactory factory {
    [] (const clap::PluginFactory*) -> uint32_t { return 1; },
    [] (const clap::PluginFactory*, uint32_t index) -> const clap::PluginDescriptor* { return index == 0 ? &ClapPlugin::descriptor : nullptr; },
    [] (const clap::PluginFactory*, const clap::Host* host, const char* pluginId) -> const clap::Plugin* {
        // Hosts of another major version speak another ABI.
        if (host == nullptr || pluginId == nullptr || host->clapVersion.major != clap::abiVersion.major
            || std::strcmp (pluginId, ClapPlugin::descriptor.id) != 0)
            return nullptr;
        return (new ClapPlugin (*host))->clapPlugin();
    },
};
} // namespace

BRAIDMIX_CLAP_EXPORT const clap::PluginEntry clap_entry {
    clap::abiVersion,
    [] (const char*) { return true; },
    [] {},
    [] (const char* factoryId) -> const void* { return factoryId != nullptr && std::strcmp (factoryId, clap::pluginFactoryId) == 0 ? &factory : nullptr; },
};
