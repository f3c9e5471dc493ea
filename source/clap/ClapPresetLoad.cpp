/*
 * Implements the CLAP preset-load callback. It resolves a location kind, path and load key to a
 * parsed preset document, then hands that document to the plug-in's preset loader. It reports
 * success or failure through the host's preset-load extension when the host offers one. Factory
 * presets are found by load key in the built-in library, and file presets are read from an
 * absolute path.
 */
#include "ClapPresetLoad.h"

#include "ClapPlugin.h"
#include "core/FactoryLibrary.h"
#include "core/PresetLibrary.h"
#include "core/StateDocument.h"

#include <cstring>

namespace Braidmix::clapformat
{

namespace
{
    const clap_host_preset_load_t* hostPresetLoad (const clap_host_t& host)
    {
        if (host.get_extension == nullptr)
            return nullptr;
        // The final extension id is tried first and the compat id second, so a host that exposes
        // only the older id still hears loaded and on_error.
        if (const auto* ext = host.get_extension (&host, CLAP_EXT_PRESET_LOAD))
            return static_cast<const clap_host_preset_load_t*> (ext);
        return static_cast<const clap_host_preset_load_t*> (host.get_extension (&host, CLAP_EXT_PRESET_LOAD_COMPAT));
    }

    std::unique_ptr<juce::XmlElement> documentAt (uint32_t kind, const char* location, const char* loadKey)
    {
        // A plugin-kind location matches its load key by exact string comparison against each
        // library file's path; if no path matches, the result is nullptr.
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && loadKey != nullptr)
        {
            for (const auto& file : FactoryLibrary::files())
                if (std::strcmp (file.path, loadKey) == 0)
                    return PresetLibrary::parseDocument (file.text());
            return nullptr;
        }
        // A relative path is refused, so a file preset never resolves against the current working
        // directory.
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location != nullptr
            && juce::File::isAbsolutePath (juce::String::fromUTF8 (location)))
            return PresetLibrary::readDocument (juce::File (juce::String::fromUTF8 (location)));
        return nullptr;
    }

    bool fromLocation (const clap_plugin_t* p, uint32_t kind, const char* location, const char* loadKey)
    {
        auto& plugin = ClapPlugin::of (p);
        const auto* host = hostPresetLoad (plugin.clapHost());
        const auto document = documentAt (kind, location, loadKey);
        // The root tag check turns away well-formed XML that is not a Braidmix state before
        // loadPreset sees it. Every failure, including loadPreset returning false, reports error
        // code 0.
        if (document == nullptr || ! document->hasTagName (StateDocument::rootType.toString())
            || ! plugin.loadPreset (*document))
        {
            if (host != nullptr && host->on_error != nullptr)
                host->on_error (&plugin.clapHost(), kind, location, loadKey, 0,
                                "not a Braidmix preset, or it cannot be read");
            return false;
        }

        if (host != nullptr && host->loaded != nullptr)
            host->loaded (&plugin.clapHost(), kind, location, loadKey);
        return true;
    }
} // namespace

const clap_plugin_preset_load_t ClapPresetLoad::extension { &fromLocation };

} // namespace Braidmix::clapformat
