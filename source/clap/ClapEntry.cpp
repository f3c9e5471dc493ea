// The exported entry of Braidmix.clap: the plug-in factory, offering one plug-in, and the
// preset-discovery factory (under its current and its draft identifier).

#include "ClapPlugin.h"
#include "ClapPresetDiscovery.h"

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

const void* getFactory (const char* factoryId)
{
    const auto is = [factoryId] (const char* id) { return factoryId != nullptr && std::strcmp (factoryId, id) == 0; };
    if (is (clap::pluginFactoryId))
        return &factory;
    if (is (CLAP_PRESET_DISCOVERY_FACTORY_ID) || is (CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return &Braidmix::clapformat::ClapPresetDiscovery::factory;
    return nullptr;
}
} // namespace

BRAIDMIX_CLAP_EXPORT const clap::PluginEntry clap_entry {
    clap::abiVersion,
    [] (const char*) { return true; },
    [] {},
    &getFactory,
};
