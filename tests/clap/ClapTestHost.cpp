#include "ClapTestHost.h"

#include <algorithm>
#include <filesystem>
#include <cmath>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace clap_test
{

namespace
{
    template <typename Event>
    Event withHeader (uint32_t time, uint16_t type)
    {
        Event e {};
        e.header = { (uint32_t) sizeof (Event), time, clap::coreEventSpace, type, 0 };
        return e;
    }

    TestHost& hostOf (const clap::Host* h) { return *static_cast<TestHost*> (h->hostData); }

    const clap::HostParams hostParams {
        [] (const clap::Host* h, uint32_t) { ++hostOf (h).rescans; },
        [] (const clap::Host*, clap::Id, uint32_t) {},
        [] (const clap::Host* h) { ++hostOf (h).flushRequests; },
    };

    const clap_host_preset_load_t hostPresetLoad {
        [] (const clap_host_t* h, uint32_t, const char*, const char*, int32_t, const char* message) {
            hostOf (h).presetLoadErrors.push_back (message != nullptr ? message : "");
        },
        [] (const clap_host_t* h, uint32_t, const char*, const char*) { ++hostOf (h).presetsLoaded; },
    };

    const clap::HostState hostState {
        [] (const clap::Host* h) { ++hostOf (h).dirtyMarks; },
    };

    const clap::HostGui hostGui {
        [] (const clap::Host*) {},
        [] (const clap::Host* h, uint32_t w, uint32_t height) {
            hostOf (h).resizeRequests.emplace_back (w, height);
            return true;
        },
        [] (const clap::Host*) { return true; },
        [] (const clap::Host*) { return true; },
        [] (const clap::Host*, bool) {},
    };

    const clap::HostTail hostTail {
        [] (const clap::Host* h) { ++hostOf (h).tailChanges; },
    };

    /** The plug-in's answer for an extension, asked from inside one of its calls to the host. */
    bool pluginOffers (const clap::Host* h, const char* id)
    {
        const auto* plugin = hostOf (h).plugin;
        return plugin != nullptr && plugin->getExtension (plugin, id) != nullptr;
    }

    const clap::HostTimerSupport hostTimers {
        [] (const clap::Host* h, uint32_t, clap::Id* id) {
            hostOf (h).timerExtensionWhileRegistering = pluginOffers (h, clap::extension::timerSupport);
            auto& timers = hostOf (h).timers;
            *id = (clap::Id) (100 + timers.size());
            timers.push_back (*id);
            return true;
        },
        [] (const clap::Host* h, clap::Id id) {
            auto& timers = hostOf (h).timers;
            const auto it = std::find (timers.begin(), timers.end(), id);
            if (it == timers.end())
                return false;
            timers.erase (it);
            return true;
        },
    };

    const clap::HostPosixFdSupport hostFds {
        [] (const clap::Host* h, int fd, uint32_t) {
            hostOf (h).fdExtensionWhileRegistering = pluginOffers (h, clap::extension::posixFdSupport);
            hostOf (h).fds.push_back (fd);
            return true;
        },
        [] (const clap::Host*, int, uint32_t) { return true; },
        [] (const clap::Host* h, int fd) {
            auto& fds = hostOf (h).fds;
            const auto it = std::find (fds.begin(), fds.end(), fd);
            if (it == fds.end())
                return false;
            fds.erase (it);
            return true;
        },
    };

    struct Buffer
    {
        const std::vector<unsigned char>* bytes;
        size_t position = 0;
    };
} // namespace

EventList::EventList()
{
    in.ctx = this;
    in.size = [] (const clap::InputEvents* list) -> uint32_t { return (uint32_t) static_cast<const EventList*> (list->ctx)->events.size(); };
    in.get = [] (const clap::InputEvents* list, uint32_t i) -> const clap::EventHeader* {
        const auto& events = static_cast<const EventList*> (list->ctx)->events;
        return i < events.size() ? reinterpret_cast<const clap::EventHeader*> (events[i].data()) : nullptr;
    };
    out.ctx = this;
    out.tryPush = [] (const clap::OutputEvents* list, const clap::EventHeader* e) {
        auto* self = static_cast<EventList*> (list->ctx);
        const auto* bytes = reinterpret_cast<const unsigned char*> (e);
        std::vector<unsigned char> copy;
        if (! self->spare.empty())
        {
            copy = std::move (self->spare.back());
            self->spare.pop_back();
        }
        copy.assign (bytes, bytes + e->size);
        self->events.push_back (std::move (copy));
        return true;
    };
}

void EventList::reserve (size_t count)
{
    // Enough for any core event: the transport, the largest, is well below this.
    constexpr size_t eventCapacity = 256;
    static_assert (sizeof (clap::EventTransport) <= eventCapacity);

    events.reserve (count);
    spare.reserve (count);
    while (spare.size() + events.size() < count)
    {
        spare.emplace_back();
        spare.back().reserve (eventCapacity);
    }
}

void EventList::addParamValue (uint32_t time, clap::Id id, double value)
{
    auto e = withHeader<clap::EventParamValue> (time, clap::eventParamValue);
    e.paramId = id;
    e.noteId = -1;
    e.portIndex = e.channel = e.key = -1;
    e.value = value;
    add (e);
}

void EventList::addParamMod (uint32_t time, clap::Id id, double amount)
{
    auto e = withHeader<clap::EventParamMod> (time, clap::eventParamMod);
    e.paramId = id;
    e.noteId = -1;
    e.portIndex = e.channel = e.key = -1;
    e.amount = amount;
    add (e);
}

void EventList::addMidi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    auto e = withHeader<clap::EventMidi> (time, clap::eventMidi);
    e.portIndex = 0;
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
    add (e);
}

void EventList::addTransport (uint32_t time, const clap::EventTransport& transport)
{
    auto e = transport;
    e.header = { (uint32_t) sizeof (clap::EventTransport), time, clap::coreEventSpace, clap::eventTransport, 0 };
    add (e);
}

clap::EventTransport playingTransport (double tempo, long long positionSamples, double sampleRate)
{
    clap::EventTransport t {};
    t.header = { (uint32_t) sizeof (clap::EventTransport), 0, clap::coreEventSpace, clap::eventTransport, 0 };
    t.flags = clap::transportHasTempo | clap::transportHasBeatsTimeline | clap::transportHasSecondsTimeline
              | clap::transportIsPlaying;
    t.tempo = tempo;
    const auto seconds = (double) positionSamples / sampleRate;
    t.songPosSeconds = (clap::SecTime) std::llround (seconds * clap::secTimeFactor);
    t.songPosBeats = (clap::BeatTime) std::llround (seconds * tempo / 60.0 * clap::beatTimeFactor);
    t.timeSigNumerator = 4;
    t.timeSigDenominator = 4;
    return t;
}

//==============================================================================
TestHost::TestHost (const std::string& path, bool withMainLoopSupport) : mainLoopSupport (withMainLoopSupport)
{
#if defined(_WIN32)
    library = (void*) LoadLibraryA (path.c_str());
    if (library != nullptr)
        entry = reinterpret_cast<const clap::PluginEntry*> (GetProcAddress ((HMODULE) library, "clap_entry"));
#else
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr)
        entry = static_cast<const clap::PluginEntry*> (dlsym (library, "clap_entry"));
#endif
    if (entry == nullptr || entry->clapVersion.major != 1 || ! entry->init (path.c_str()))
        return;

    factory = static_cast<const clap::PluginFactory*> (entry->getFactory (clap::pluginFactoryId));
    if (factory == nullptr || factory->getPluginCount (factory) < 1)
        return;

    host.clapVersion = clap::abiVersion;
    host.hostData = this;
    host.name = "Braidmix test host";
    host.vendor = "Quorvane";
    host.url = "";
    host.version = "1.0";
    host.getExtension = [] (const clap::Host* h, const char* id) -> const void* {
        const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };
        if (is (clap::extension::params))
            return &hostParams;
        if (is (clap::extension::gui))
            return &hostGui;
        if (is (clap::extension::state))
            return &hostState;
        if (is (clap::extension::tail))
            return &hostTail;
        if (is (CLAP_EXT_PRESET_LOAD))
            return &hostPresetLoad;
        if (hostOf (h).mainLoopSupport && is (clap::extension::timerSupport))
            return &hostTimers;
        if (hostOf (h).mainLoopSupport && is (clap::extension::posixFdSupport))
            return &hostFds;
        return nullptr;
    };
    host.requestRestart = [] (const clap::Host*) {};
    host.requestProcess = [] (const clap::Host*) {};
    host.requestCallback = [] (const clap::Host*) {};

    const auto* descriptor = factory->getPluginDescriptor (factory, 0);
    plugin = factory->createPlugin (factory, &host, descriptor->id);
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

TestHost::~TestHost()
{
    if (plugin != nullptr)
    {
        deactivate();
        plugin->destroy (plugin);
    }
    if (entry != nullptr)
        entry->deinit();
    // The library stays loaded: JUCE's threads may still be winding down inside it.
}

void TestHost::destroyPlugin()
{
    if (plugin == nullptr)
        return;
    deactivate();
    plugin->destroy (plugin);
    plugin = nullptr;
}

bool TestHost::activate (double sampleRate, uint32_t maxFrames)
{
    active = plugin->activate (plugin, sampleRate, 1, maxFrames) && plugin->startProcessing (plugin);
    return active;
}

void TestHost::deactivate()
{
    if (! active)
        return;
    plugin->stopProcessing (plugin);
    plugin->deactivate (plugin);
    active = false;
}

int32_t TestHost::process (const float* const* input, float* const* output, uint32_t frames, const EventList& in,
                           EventList& out, const clap::EventTransport* transport)
{
    clap::AudioBuffer inputs { const_cast<float**> (input), nullptr, 2, 0, 0 };
    clap::AudioBuffer outputs { const_cast<float**> (output), nullptr, 2, 0, 0 };
    clap::Process p {};
    p.steadyTime = -1;
    p.framesCount = frames;
    p.transport = transport;
    p.audioInputs = &inputs;
    p.audioOutputs = &outputs;
    p.audioInputsCount = 1;
    p.audioOutputsCount = 1;
    p.inEvents = in.input();
    p.outEvents = out.output();
    return plugin->process (plugin, &p);
}

std::vector<unsigned char> TestHost::saveState() const
{
    std::vector<unsigned char> bytes;
    clap::OutputStream stream { &bytes, [] (const clap::OutputStream* s, const void* data, uint64_t size) -> int64_t {
                                   auto* target = static_cast<std::vector<unsigned char>*> (s->ctx);
                                   const auto* b = static_cast<const unsigned char*> (data);
                                   // A host that takes at most 1000 bytes a call: the plug-in must loop.
                                   const auto n = std::min<uint64_t> (size, 1000);
                                   target->insert (target->end(), b, b + n);
                                   return (int64_t) n;
                               } };
    const auto* state = extension<clap::PluginState> (clap::extension::state);
    if (state == nullptr || ! state->save (plugin, &stream))
        return {};
    return bytes;
}

bool TestHost::loadState (const std::vector<unsigned char>& bytes) const
{
    Buffer buffer { &bytes };
    clap::InputStream stream { &buffer, [] (const clap::InputStream* s, void* data, uint64_t size) -> int64_t {
                                  auto& b = *static_cast<Buffer*> (s->ctx);
                                  const auto n = std::min<uint64_t> ({ size, 777, b.bytes->size() - b.position });
                                  std::memcpy (data, b.bytes->data() + b.position, n);
                                  b.position += n;
                                  return (int64_t) n;
                              } };
    const auto* state = extension<clap::PluginState> (clap::extension::state);
    return state != nullptr && state->load (plugin, &stream);
}

bool TestHost::loadPreset (uint32_t locationKind, const char* location, const char* loadKey) const
{
    const auto* load = extension<clap_plugin_preset_load_t> (CLAP_EXT_PRESET_LOAD);
    return load != nullptr && load->from_location (plugin, locationKind, location, loadKey);
}

//==============================================================================
namespace
{
    struct Crawl
    {
        PresetCrawl result;
        DiscoveredPreset* current = nullptr;
        uint32_t kind = 0;
        std::string location;
    };

    Crawl& crawlOf (const clap_preset_discovery_indexer_t* i) { return *static_cast<Crawl*> (i->indexer_data); }
    Crawl& crawlOf (const clap_preset_discovery_metadata_receiver_t* r) { return *static_cast<Crawl*> (r->receiver_data); }
    std::string text (const char* s) { return s != nullptr ? s : ""; }
    DiscoveredPreset& current (const clap_preset_discovery_metadata_receiver_t* r) { return *crawlOf (r).current; }
} // namespace

PresetCrawl crawlPresets (const clap::PluginEntry& entry, const char* factoryId)
{
    Crawl crawl;
    const auto* factory = static_cast<const clap_preset_discovery_factory_t*> (entry.getFactory (factoryId));
    if (factory == nullptr)
        return {};

    clap_preset_discovery_indexer_t indexer {};
    indexer.clap_version = clap::abiVersion;
    indexer.name = "Braidmix test indexer";
    indexer.indexer_data = &crawl;
    indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_filetype_t* t) {
        crawlOf (i).result.fileExtensions.push_back (text (t->file_extension));
        return true;
    };
    indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
        crawlOf (i).result.locations.push_back ({ l->flags, text (l->name), l->kind, text (l->location) });
        return true;
    };
    indexer.declare_soundpack = [] (const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) { return true; };
    indexer.get_extension = [] (const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };

    clap_preset_discovery_metadata_receiver_t receiver {};
    receiver.receiver_data = &crawl;
    receiver.on_error = [] (const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* message) {
        crawlOf (r).result.errors.push_back (crawlOf (r).location + ": " + text (message));
    };
    receiver.begin_preset = [] (const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* loadKey) {
        auto& c = crawlOf (r);
        c.result.presets.push_back ({});
        c.current = &c.result.presets.back();
        c.current->name = text (name);
        c.current->loadKey = text (loadKey);
        c.current->kind = c.kind;
        c.current->location = c.location;
        return true;
    };
    receiver.add_plugin_id = [] (const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
        current (r).pluginIds.push_back (text (id->abi) + ":" + text (id->id));
    };
    receiver.set_soundpack_id = [] (const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) { current (r).flags = flags; };
    receiver.add_creator = [] (const clap_preset_discovery_metadata_receiver_t* r, const char* creator) {
        current (r).creators.push_back (text (creator));
    };
    receiver.set_description = [] (const clap_preset_discovery_metadata_receiver_t* r, const char* description) {
        current (r).description = text (description);
    };
    receiver.set_timestamps = [] (const clap_preset_discovery_metadata_receiver_t*, clap_timestamp, clap_timestamp) {};
    receiver.add_feature = [] (const clap_preset_discovery_metadata_receiver_t* r, const char* feature) {
        current (r).features.push_back (text (feature));
    };
    receiver.add_extra_info = [] (const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {};

    for (uint32_t p = 0; p < factory->count (factory); ++p)
    {
        const auto* provider = factory->create (factory, &indexer, factory->get_descriptor (factory, p)->id);
        if (provider == nullptr || ! provider->init (provider))
        {
            crawl.result.errors.push_back ("a provider did not start");
            continue;
        }
        // As an indexer does: the plug-in's own location at once, a folder file by file.
        for (const auto& location : std::vector<PresetCrawl::Location> (crawl.result.locations))
        {
            crawl.kind = location.kind;
            if (location.kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
            {
                crawl.location.clear();
                provider->get_metadata (provider, location.kind, nullptr, &receiver);
                continue;
            }
            std::error_code error;
            for (const auto& file : std::filesystem::recursive_directory_iterator (location.path, error))
            {
                const auto extension = file.path().extension().string();
                const auto wanted = std::find_if (crawl.result.fileExtensions.begin(), crawl.result.fileExtensions.end(),
                                                  [&] (const std::string& e) { return e.empty() || "." + e == extension; });
                if (! file.is_regular_file() || wanted == crawl.result.fileExtensions.end())
                    continue;
                crawl.location = file.path().string();
                provider->get_metadata (provider, location.kind, crawl.location.c_str(), &receiver);
            }
        }
        provider->destroy (provider);
    }
    return crawl.result;
}

void TestHost::runMainLoopOnce()
{
    if (const auto* t = extension<clap::PluginTimerSupport> (clap::extension::timerSupport))
        for (const auto id : std::vector<clap::Id> (timers))
            t->onTimer (plugin, id);
    if (const auto* f = extension<clap::PluginPosixFdSupport> (clap::extension::posixFdSupport))
        for (const auto fd : std::vector<int> (fds))
            f->onFd (plugin, fd, clap::posixFdRead);
}

} // namespace clap_test
