// The exported entry of Braidmix.clap: the plug-in factory, offering one plug-in, and the
// preset-discovery factory (under its current and its draft identifier).

#include "ClapPlugin.h"
#include "ClapPresetDiscovery.h"

#include <cstring>

namespace
{
using Braidmix::clapformat::ClapPlugin;

const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t* { return index == 0 ? &ClapPlugin::descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t* {
        // Hosts of another major version speak another ABI.
        if (host == nullptr || pluginId == nullptr || host->clap_version.major != CLAP_VERSION_MAJOR
            || std::strcmp (pluginId, ClapPlugin::descriptor.id) != 0)
            return nullptr;
        return (new ClapPlugin (*host))->clapPlugin();
    },
};

const void* getFactory (const char* factoryId)
{
    const auto is = [factoryId] (const char* id) { return factoryId != nullptr && std::strcmp (factoryId, id) == 0; };
    if (is (CLAP_PLUGIN_FACTORY_ID))
        return &factory;
    if (is (CLAP_PRESET_DISCOVERY_FACTORY_ID) || is (CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT))
        return &Braidmix::clapformat::ClapPresetDiscovery::factory;
    return nullptr;
}
} // namespace

BRAIDMIX_CLAP_EXPORT const clap_plugin_entry_t clap_entry {
    CLAP_VERSION,
    [] (const char*) { return true; },
    [] {},
    &getFactory,
};
