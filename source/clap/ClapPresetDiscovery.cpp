/*
 * Exposes Braidmix presets to CLAP hosts through a preset-discovery factory that offers a single
 * provider. The host calls create, which allocates a Provider; init then declares the preset file
 * type, a factory location served from inside the plug-in and the user preset folder. getMetadata
 * is then called per location: the factory library or a user file or folder is read and each
 * preset is reported with its name, load key, plug-in id, flags and a description and features
 * built from the effects its slots play. destroy frees the Provider.
 */
#include "ClapPresetDiscovery.h"

#include "ClapPlugin.h"
#include "core/FactoryLibrary.h"
#include "core/ParameterTable.h"
#include "core/PresetLibrary.h"
#include "core/StateDocument.h"
#include "effects/EffectTable.h"

#include <cstring>

namespace Braidmix::clapformat
{

namespace
{
    // create accepts a provider id only if it equals the id here, and the factory hands this
    // descriptor out at index 0.
    const clap_preset_discovery_provider_descriptor_t providerDescriptor {
        CLAP_VERSION,
        "example.quorvane.braidmix.presets",
        "Braidmix presets",
        "Quorvane",
    };

    /** The effect types a preset plays, slot by slot: neither bypassed nor the pass-through type. */
    juce::StringArray effectsOf (const juce::XmlElement& document)
    {
        // Slots the document gives no effect-type parameter keep type 0, the pass-through type
        // skipped below, and are not bypassed.
        std::array<int, numSlots> types {};
        std::array<bool, numSlots> bypassed {};
        if (const auto* parameters = document.getChildByName (StateDocument::parametersType))
            for (const auto* parameter : parameters->getChildIterator())
            {
                // Each parameter is checked against every slot's type and bypass ids; a type value
                // is rounded and clamped into the effect table, so 7.6 with five entries becomes
                // 4.
                const auto id = parameter->getStringAttribute (StateDocument::parameterIdKey);
                const auto value = parameter->getDoubleAttribute (StateDocument::parameterValueKey);
                for (int slot = 0; slot < numSlots; ++slot)
                {
                    if (id == slotParameterId (effectType, slot))
                        types[(size_t) slot] = juce::jlimit (0, (int) effectTable.size() - 1, juce::roundToInt (value));
                    else if (id == slotParameterId (bypass, slot))
                        bypassed[(size_t) slot] = value >= 0.5;
                }
            }

        // Names follow slot order and are kept once, so two slots playing the same effect give one
        // name.
        juce::StringArray names;
        for (int slot = 0; slot < numSlots; ++slot)
            if (types[(size_t) slot] != 0 && ! bypassed[(size_t) slot])
                names.addIfNotAlreadyThere (effectTable[(size_t) types[(size_t) slot]].displayName);
        return names;
    }

    /** One preset to the host; false when the host wants no more. */
    bool describe (const clap_preset_discovery_metadata_receiver_t& receiver, const juce::String& name,
                   const char* loadKey, const juce::XmlElement& document, uint32_t flags,
                   clap_timestamp modified = CLAP_TIMESTAMP_UNKNOWN)
    {
        // A false from begin_preset ends the listing, and callers stop describing further presets.
        if (! receiver.begin_preset (&receiver, name.toRawUTF8(), loadKey))
            return false;

        // Ties the preset to this plug-in's CLAP id, so the host offers it only for Braidmix.
        const clap_universal_plugin_id_t plugin { "clap", ClapPlugin::descriptor.id };
        receiver.add_plugin_id (&receiver, &plugin);
        receiver.set_flags (&receiver, flags);
        // Only factory content is credited to the vendor as its creator.
        if ((flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT) != 0)
            receiver.add_creator (&receiver, ClapPlugin::descriptor.vendor);

        const auto effects = effectsOf (document);
        // With two slots playing different effects the description is both names joined by ", ",
        // and each name is added in lower case as a feature.
        const auto description = effects.isEmpty() ? juce::String ("no effect") : effects.joinIntoString (", ");
        receiver.set_description (&receiver, description.toRawUTF8());
        for (const auto& effect : effects)
            receiver.add_feature (&receiver, effect.toLowerCase().toRawUTF8());
        // Only the modification time is sent; the creation time stays unknown.
        if (modified != CLAP_TIMESTAMP_UNKNOWN)
            receiver.set_timestamps (&receiver, CLAP_TIMESTAMP_UNKNOWN, modified);
        return true;
    }

    // The host stopping the listing ends the loop but still counts as success; factory files that
    // fail to parse are skipped without an error.
    bool describeFactoryLibrary (const clap_preset_discovery_metadata_receiver_t& receiver)
    {
        for (const auto& file : FactoryLibrary::files())
            if (const auto document = PresetLibrary::parseDocument (file.text()))
                if (! describe (receiver, file.presetName(), file.path, *document, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT))
                    break;
        return true;
    }

    bool describeFile (const clap_preset_discovery_metadata_receiver_t& receiver, const juce::File& file)
    {
        // An unmodified copy of a factory preset in the user folder is not listed again.
        if (FactoryLibrary::isUnchangedFactoryPreset (file))
            return true; // listed with the factory library

        const auto document = PresetLibrary::readDocument (file);
        if (document == nullptr || ! document->hasTagName (StateDocument::rootType.toString()))
        {
            receiver.on_error (&receiver, 0, "not a Braidmix preset, or it cannot be read");
            return false;
        }
        // Milliseconds since the epoch become whole seconds, clamped at 0 for earlier times: 1,500
        // ms gives 1.
        const auto modified = (clap_timestamp) std::max<juce::int64> (0, file.getLastModificationTime().toMilliseconds() / 1000);
        // No load key is given for user files, and whether the host wanted more is not passed on.
        describe (receiver, file.getFileNameWithoutExtension(), nullptr, *document, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, modified);
        return true;
    }

    // Owns the C provider struct whose provider_data points back here; userFolder keeps the string
    // whose c_str init hands to declare_location.
    struct Provider
    {
        clap_preset_discovery_provider_t provider {};
        const clap_preset_discovery_indexer_t* indexer = nullptr;
        std::string userFolder;
    };

    Provider& providerOf (const clap_preset_discovery_provider_t* p) { return *static_cast<Provider*> (p->provider_data); }

    // The && chain stops at the first declaration the indexer refuses, and init then fails.
    bool init (const clap_preset_discovery_provider_t* p)
    {
        const auto& self = providerOf (p);
        const auto* indexer = self.indexer;

        const clap_preset_discovery_filetype_t fileType { "Braidmix preset", "A Braidmix preset document", "brxp" };
        const clap_preset_discovery_location_t factory { CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Braidmix factory presets",
                                                         CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr };
        const clap_preset_discovery_location_t user { CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "Braidmix user presets",
                                                      CLAP_PRESET_DISCOVERY_LOCATION_FILE, self.userFolder.c_str() };
        return indexer->declare_filetype (indexer, &fileType) && indexer->declare_location (indexer, &factory)
               && indexer->declare_location (indexer, &user);
    }

    bool getMetadata (const clap_preset_discovery_provider_t*, uint32_t kind, const char* location,
                      const clap_preset_discovery_metadata_receiver_t* receiver)
    {
        if (receiver == nullptr)
            return false;
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
            return describeFactoryLibrary (*receiver);
        // Besides the plug-in location, only file locations with a path are served.
        if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr)
            return false;

        const auto path = juce::String::fromUTF8 (location);
        // Relative paths are refused rather than resolved against any working folder.
        if (! juce::File::isAbsolutePath (path))
            return false;
        const juce::File file (path);
        // A folder is searched recursively for files matching the preset wildcard; a file that
        // cannot be read reports an error but does not stop the rest, and the call still returns
        // true.
        if (! file.isDirectory())
            return describeFile (*receiver, file);

        // A host may hand over the folder itself: every preset in it and its MIDI folder.
        for (const auto& child : file.findChildFiles (juce::File::findFiles, true, PresetLibrary::fileWildcard))
            describeFile (*receiver, child);
        return true;
    }

    const clap_preset_discovery_provider_t* create (const clap_preset_discovery_factory_t*,
                                                    const clap_preset_discovery_indexer_t* indexer, const char* providerId)
    {
        // Only a request for this provider's own id, with an indexer, creates a provider.
        if (indexer == nullptr || providerId == nullptr || std::strcmp (providerId, providerDescriptor.id) != 0)
            return nullptr;

        // Each create allocates a separate Provider; destroy deletes it through provider_data.
        auto* self = new Provider();
        self->indexer = indexer;
        self->userFolder = PresetLibrary::presetFolder().getFullPathName().toStdString();
        self->provider.desc = &providerDescriptor;
        self->provider.provider_data = self;
        self->provider.init = &init;
        self->provider.destroy = [] (const clap_preset_discovery_provider_t* p) { delete &providerOf (p); };
        self->provider.get_metadata = &getMetadata;
        // The provider offers no extensions.
        self->provider.get_extension = [] (const clap_preset_discovery_provider_t*, const char*) -> const void* { return nullptr; };
        return &self->provider;
    }
} // namespace

// One provider: the count is 1 and only index 0 has a descriptor.
const clap_preset_discovery_factory_t ClapPresetDiscovery::factory {
    [] (const clap_preset_discovery_factory_t*) -> uint32_t { return 1; },
    [] (const clap_preset_discovery_factory_t*, uint32_t index) { return index == 0 ? &providerDescriptor : nullptr; },
    &create,
};

} // namespace Braidmix::clapformat
