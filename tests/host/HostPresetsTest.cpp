// The factory library in hosts' own preset browsers: each VST3 .vstpreset through JUCE's VST3
// hosting, the LV2 presets through lilv (what jalv and Ardour load them with), and the CLAP
// preset-discovery factory crawled and loaded through preset-load. Every way ends in the state
// the plug-in's own preset menu gives for that preset.

#include "clap/ClapTestHost.h"
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <map>
#include <set>

#if BRAIDMIX_TESTS_HAVE_LILV
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#endif

namespace
{
/** The factory presets as shipped in the source tree, by list name (the MIDI folder's too). */
std::map<juce::String, juce::File> factoryPresets()
{
    const auto folder = juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets");
    std::map<juce::String, juce::File> presets;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.brxp"))
        presets[f.getFileNameWithoutExtension()] = f;
    for (const auto& f : folder.getChildFile ("MIDI").findChildFiles (juce::File::findFiles, false, "*.brxp"))
        presets[f.getFileNameWithoutExtension()] = f;
    return presets;
}

/** A preset file's document, in the text the plug-in writes. */
juce::String documentText (const juce::File& preset)
{
    const auto xml = juce::parseXML (preset);
    return xml != nullptr ? xml->toString() : juce::String();
}

/**
    A host state document as a preset document: the state an instance holds after its own menu
    loaded a preset is the preset's document, plus the MIDI map (not touched by a load) and the
    view modes (all on the pad after a load), which this leaves out after checking the views.
*/
juce::String asPresetDocument (const juce::XmlElement& hostDocument)
{
    juce::XmlElement copy (hostDocument);
    if (auto* map = copy.getChildByName ("Braidmix_MIDI_MAP"))
        copy.removeChildElement (map, true);
    const auto views = juce::JSON::parse (copy.getStringAttribute ("View_Mode_"));
    EXPECT_TRUE (views.isArray() && views.size() == 6) << copy.getStringAttribute ("View_Mode_");
    for (int i = 0; i < views.size(); ++i)
        EXPECT_EQ ((int) views[i], 0) << "every view on the pad";
    copy.removeAttribute ("View_Mode_");
    return copy.toString();
}

std::unique_ptr<juce::XmlElement> documentOfState (const void* data, size_t size)
{
    return juce::AudioProcessor::getXmlFromBinary (data, (int) size);
}

/** A .vstpreset file's bytes into a hosted VST3, as a host's preset browser loads it. */
bool loadVstPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        explicit Visitor (const juce::MemoryBlock& f) : bytes (f) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }
        const juce::MemoryBlock& bytes;
        bool loaded = false;
    } visitor { file };
    instance.getExtensions (visitor);
    return visitor.loaded;
}
} // namespace

TEST (HostPresets, EachVstPresetGivesThePluginsOwnLoadOfItsPreset)
{
    auto vst3 = braidmix_test::loadVst3Bundle (48000.0, 256);
    ASSERT_NE (vst3, nullptr);
    const auto presets = factoryPresets();
    const auto files = juce::File (BRAIDMIX_HOST_PRESETS_DIR).getChildFile ("vst3").findChildFiles (juce::File::findFiles, false, "*.vstpreset");
    ASSERT_EQ ((size_t) files.size(), presets.size());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto preset = presets.find (file.getFileNameWithoutExtension());
        ASSERT_NE (preset, presets.end());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        // JUCE's reader refuses a file whose class ID is not the hosted component's.
        ASSERT_TRUE (loadVstPreset (*vst3, data));
        const auto state = braidmix_test::vst3ComponentState (*vst3);
        const auto document = documentOfState (state.getData(), state.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (asPresetDocument (*document), documentText (preset->second));
    }
}

TEST (HostPresets, ClapDiscoveryFindsEveryFactoryPresetAndTheUsersAndLoadsEach)
{
    using namespace clap_test;
    TestHost host (BRAIDMIX_CLAP_PATH); // its first instance gives the test's home the library
    ASSERT_TRUE (host.loaded());
    const std::string pluginId = std::string ("clap:") + host.plugin->desc->id;

    // The user's own preset beside the library's copies, which the library already lists.
    const auto userFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("Quorvane/Presets/Braidmix");
    const auto presets = factoryPresets();
    const auto userPreset = userFolder.getChildFile ("My Echo.brxp");
    ASSERT_TRUE (userPreset.replaceWithText (documentText (presets.at ("Wide Ping Pong"))
                                                 .replace ("\"Wide Ping Pong\"", "\"My Echo\"")));
    ASSERT_TRUE (userFolder.getChildFile ("Dubbed1.brxp").existsAsFile());

    for (const auto* factoryId : { CLAP_PRESET_DISCOVERY_FACTORY_ID, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT })
    {
        SCOPED_TRACE (factoryId);
        const auto crawl = crawlPresets (*host.entry, factoryId);
        EXPECT_TRUE (crawl.errors.empty()) << crawl.errors.front();
        EXPECT_EQ (crawl.fileExtensions, std::vector<std::string> { "brxp" });
        ASSERT_EQ (crawl.locations.size(), 2u);
        EXPECT_EQ (crawl.locations[0].kind, (uint32_t) CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
        EXPECT_EQ (crawl.locations[0].flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        EXPECT_EQ (crawl.locations[1].kind, (uint32_t) CLAP_PRESET_DISCOVERY_LOCATION_FILE);
        EXPECT_EQ (crawl.locations[1].flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
        EXPECT_EQ (crawl.locations[1].path, userFolder.getFullPathName().toStdString());

        std::set<juce::String> factoryNames;
        std::vector<DiscoveredPreset> userPresets;
        for (const auto& p : crawl.presets)
        {
            SCOPED_TRACE (p.name);
            EXPECT_EQ (p.pluginIds, std::vector<std::string> { pluginId });
            EXPECT_FALSE (p.description.empty());
            if (p.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
            {
                EXPECT_EQ (p.flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
                EXPECT_TRUE (factoryNames.insert (p.name).second);
            }
            else
                userPresets.push_back (p);
        }
        EXPECT_EQ (factoryNames.size(), presets.size());
        for (const auto& [name, file] : presets)
            EXPECT_EQ (factoryNames.count (name), 1u) << name;
        ASSERT_EQ (userPresets.size(), 1u) << "unchanged copies of the library are not listed twice";
        EXPECT_EQ (userPresets[0].name, "My Echo");
        EXPECT_EQ (userPresets[0].flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
        EXPECT_EQ (userPresets[0].location, userPreset.getFullPathName().toStdString());

        const auto dubbed = std::find_if (crawl.presets.begin(), crawl.presets.end(), [] (const auto& p) { return p.name == "Dubbed1"; });
        ASSERT_NE (dubbed, crawl.presets.end());
        EXPECT_EQ (dubbed->description, "HPF, PING-PONG, LPF, VERB");
        EXPECT_EQ (dubbed->features, (std::vector<std::string> { "hpf", "ping-pong", "lpf", "verb" }));
    }

    // Every preset found, loaded through preset-load, leaves the state of the menu's load.
    const auto crawl = crawlPresets (*host.entry, CLAP_PRESET_DISCOVERY_FACTORY_ID);
    int loads = 0;
    for (const auto& p : crawl.presets)
    {
        SCOPED_TRACE (p.name);
        const auto isFile = p.kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE;
        ASSERT_TRUE (host.loadPreset (p.kind, isFile ? p.location.c_str() : nullptr, isFile ? nullptr : p.loadKey.c_str()));
        EXPECT_EQ (host.presetsLoaded, ++loads) << "the host hears of each load";
        const auto state = host.saveState();
        const auto document = documentOfState (state.data(), state.size());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (asPresetDocument (*document), documentText (isFile ? userPreset : presets.at (p.name)));
    }

    // A key the library does not hold, or a file that is not a preset: nothing loads, the host is told.
    const auto before = host.saveState();
    EXPECT_FALSE (host.loadPreset (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "Nothing.brxp"));
    EXPECT_FALSE (host.loadPreset (CLAP_PRESET_DISCOVERY_LOCATION_FILE, BRAIDMIX_SOURCE_DIR "/README.md", nullptr));
    EXPECT_EQ (host.presetLoadErrors.size(), 2u);
    EXPECT_EQ (host.saveState(), before);
    userPreset.deleteFile();
}

#if BRAIDMIX_TESTS_HAVE_LILV
namespace
{
/** The URID maps a host hands the plug-in. */
struct UridMap
{
    std::vector<std::string> uris;

    LV2_URID map (const char* uri)
    {
        const auto found = std::find (uris.begin(), uris.end(), uri);
        if (found != uris.end())
            return (LV2_URID) (found - uris.begin()) + 1;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) {
                                     auto& self = *static_cast<UridMap*> (h);
                                     return urid >= 1 && urid <= self.uris.size() ? self.uris[urid - 1].c_str() : nullptr;
                                 } };
};
} // namespace

TEST (HostPresets, LilvListsTheLv2PresetsAndEachRestoresThePluginsOwnState)
{
    const auto presets = factoryPresets();
    const juce::String pluginUri ("https://quorvane.example/plugins/braidmix");

    auto* world = lilv_world_new();
    auto* bundle = lilv_new_file_uri (world, nullptr, (juce::String (BRAIDMIX_LV2_BUNDLE) + "/").toRawUTF8());
    lilv_world_load_bundle (world, bundle);
    auto* uri = lilv_new_uri (world, pluginUri.toRawUTF8());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    ASSERT_NE (plugin, nullptr);

    // The presets a host lists: every factory preset, by its name.
    auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    auto* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    std::map<juce::String, const LilvNode*> found;
    auto* related = lilv_plugin_get_related (plugin, presetClass);
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (world, preset);
        auto* name = lilv_world_get (world, preset, label, nullptr);
        ASSERT_NE (name, nullptr);
        found[juce::String::fromUTF8 (lilv_node_as_string (name))] = preset;
        lilv_node_free (name);
    }
    ASSERT_EQ (found.size(), presets.size());

    UridMap urids;
    int32_t maxBlock = 512;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), (uint32_t) sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature }, unmapFeature { LV2_URID__unmap, &urids.unmapFeature },
        optionsFeature { LV2_OPTIONS__options, (void*) options }, bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &bounded, nullptr };

    auto* instance = lilv_plugin_instantiate (plugin, 48000.0, features);
    ASSERT_NE (instance, nullptr);
    const auto* stateInterface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    ASSERT_NE (stateInterface, nullptr);

    for (const auto& [name, file] : presets)
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (found.count (name), 1u);
        auto* state = lilv_state_new_from_world (world, &urids.mapFeature, found[name]);
        ASSERT_NE (state, nullptr);
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
        lilv_state_free (state);

        // What the plug-in stores now, as a host saving its session would read it.
        struct Stored
        {
            UridMap* urids;
            std::string text;
        } stored { &urids, {} };
        stateInterface->save (
            lilv_instance_get_handle (instance),
            [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
                auto& s = *static_cast<Stored*> (h);
                if (juce::String (s.urids->uris[key - 1]).endsWith (":StateString"))
                    s.text.assign (static_cast<const char*> (value), size);
                return LV2_STATE_SUCCESS;
            },
            &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (bytes.fromBase64Encoding (juce::String (stored.text.c_str())));
        const auto document = documentOfState (bytes.getData(), bytes.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (asPresetDocument (*document), documentText (file));
    }

    lilv_instance_free (instance);
    lilv_nodes_free (related);
    for (auto* node : { bundle, uri, presetClass, label })
        lilv_node_free (node);
    lilv_world_free (world);
}
#endif
