/*
 * Loads a CLAP plug-in library and drives its first plug-in for tests. TestHost opens the library,
 * checks the entry's major version and initializes it, then builds the factory's first plug-in
 * with a host struct. Through host_data, that struct's callbacks count or record each plug-in
 * request in TestHost fields. EventList keeps each event as a byte vector behind both the input
 * and output event interfaces, so tests add events and read back whatever the plug-in pushed.
 * crawlPresets separately walks a preset-discovery factory into a PresetCrawl, and runMainLoopOnce
 * fires the registered timers and fds once when the plug-in offers those extensions.
 */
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
    // Value-initializes the event so that every field the caller leaves alone is zero. It sets the
    // header size to the event's own size so a reader can step over it, with flags left at 0.
    template <typename Event>
    Event withHeader (uint32_t time, uint16_t type)
    {
        Event e {};
        e.header = { (uint32_t) sizeof (Event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
        return e;
    }

    // host_data is set to the owning TestHost in its constructor, and every host callback below
    // finds its counters through it.
    TestHost& hostOf (const clap_host_t* h) { return *static_cast<TestHost*> (h->host_data); }

    // The entries follow the struct's order: rescan is counted, clear is ignored and request_flush
    // is counted.
    const clap_host_params_t hostParams {
        [] (const clap_host_t* h, uint32_t) { ++hostOf (h).rescans; },
        [] (const clap_host_t*, clap_id, uint32_t) {},
        [] (const clap_host_t* h) { ++hostOf (h).flushRequests; },
    };

    const clap_host_preset_load_t hostPresetLoad {
        [] (const clap_host_t* h, uint32_t, const char*, const char*, int32_t, const char* message) {
            // A null message is stored as an empty string, because a std::string cannot be built
            // from a null pointer.
            hostOf (h).presetLoadErrors.push_back (message != nullptr ? message : "");
        },
        [] (const clap_host_t* h, uint32_t, const char*, const char*) { ++hostOf (h).presetsLoaded; },
    };

    const clap_host_state_t hostState {
        [] (const clap_host_t* h) { ++hostOf (h).dirtyMarks; },
    };

    // Resize-hint changes and closed are ignored, each resize request is recorded as a width and
    // height pair and accepted, and show and hide report success.
    const clap_host_gui_t hostGui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t w, uint32_t height) {
            hostOf (h).resizeRequests.emplace_back (w, height);
            return true;
        },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*) { return true; },
        [] (const clap_host_t*, bool) {},
    };

    const clap_host_tail_t hostTail {
        [] (const clap_host_t* h) { ++hostOf (h).tailChanges; },
    };

    const clap_host_latency_t hostLatency {
        [] (const clap_host_t* h) { ++hostOf (h).latencyChanges; },
    };

    /** The plug-in's answer for an extension, asked from inside one of its calls to the host. */
    bool pluginOffers (const clap_host_t* h, const char* id)
    {
        // While create_plugin is still running, plugin has not been assigned yet, so this answers
        // false. Inside init and later calls it asks the plug-in directly.
        const auto* plugin = hostOf (h).plugin;
        return plugin != nullptr && plugin->get_extension (plugin, id) != nullptr;
    }

    const clap_host_timer_support_t hostTimers {
        [] (const clap_host_t* h, uint32_t, clap_id* id) {
            // Records whether the plug-in already exposes timer support at the moment it registers
            // a timer.
            hostOf (h).timerExtensionWhileRegistering = pluginOffers (h, CLAP_EXT_TIMER_SUPPORT);
            auto& timers = hostOf (h).timers;
            *id = (clap_id) (100 + timers.size());
            timers.push_back (*id);
            return true;
        },
        [] (const clap_host_t* h, clap_id id) {
            auto& timers = hostOf (h).timers;
            // An id that was never registered or was already removed returns false and leaves the
            // list unchanged.
            const auto it = std::find (timers.begin(), timers.end(), id);
            if (it == timers.end())
                return false;
            timers.erase (it);
            return true;
        },
    };

    // modify_fd accepts any change without recording it; only register and unregister touch the
    // fds list.
    const clap_host_posix_fd_support_t hostFds {
        [] (const clap_host_t* h, int fd, uint32_t) {
            hostOf (h).fdExtensionWhileRegistering = pluginOffers (h, CLAP_EXT_POSIX_FD_SUPPORT);
            hostOf (h).fds.push_back (fd);
            return true;
        },
        [] (const clap_host_t*, int, uint32_t) { return true; },
        [] (const clap_host_t* h, int fd) {
            auto& fds = hostOf (h).fds;
            const auto it = std::find (fds.begin(), fds.end(), fd);
            if (it == fds.end())
                return false;
            fds.erase (it);
            return true;
        },
    };

    // Read cursor over a borrowed byte vector, used by loadState's input stream.
    struct Buffer
    {
        const std::vector<unsigned char>* bytes;
        size_t position = 0;
    };
} // namespace

// Both the in and out structs carry this in ctx, so their static callbacks reach the EventList
// that set them up.
EventList::EventList()
{
    in.ctx = this;
    in.size = [] (const clap_input_events_t* list) -> uint32_t { return (uint32_t) static_cast<const EventList*> (list->ctx)->events.size(); };
    in.get = [] (const clap_input_events_t* list, uint32_t i) -> const clap_event_header_t* {
        const auto& events = static_cast<const EventList*> (list->ctx)->events;
        // An index past the end yields null rather than reading outside the list.
        return i < events.size() ? reinterpret_cast<const clap_event_header_t*> (events[i].data()) : nullptr;
    };
    out.ctx = this;
    out.try_push = [] (const clap_output_events_t* list, const clap_event_header_t* e) {
        auto* self = static_cast<EventList*> (list->ctx);
        const auto* bytes = reinterpret_cast<const unsigned char*> (e);
        std::vector<unsigned char> copy;
        // Reuses a vector from spare, keeping its reserved capacity, so a push after reserve need
        // not allocate.
        if (! self->spare.empty())
        {
            copy = std::move (self->spare.back());
            self->spare.pop_back();
        }
        // Copies exactly header size bytes, so events of any type are stored whole.
        copy.assign (bytes, bytes + e->size);
        self->events.push_back (std::move (copy));
        return true;
    };
}

// Tops spare up until stored plus spare vectors reach count. For example, count 8 with 3 events
// held adds 5 spare vectors, each with room for 256 bytes.
void EventList::reserve (size_t count)
{
    // Enough for any core event: the transport, the largest, is well below this.
    constexpr size_t eventCapacity = 256;
    static_assert (sizeof (clap_event_transport_t) <= eventCapacity);

    events.reserve (count);
    spare.reserve (count);
    while (spare.size() + events.size() < count)
    {
        spare.emplace_back();
        spare.back().reserve (eventCapacity);
    }
}

void EventList::addParamValue (uint32_t time, clap_id id, double value)
{
    auto e = withHeader<clap_event_param_value_t> (time, CLAP_EVENT_PARAM_VALUE);
    e.param_id = id;
    e.note_id = -1;
    // -1 is CLAP's wildcard, so the value applies to every port, channel and key.
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    add (e);
}

void EventList::addParamMod (uint32_t time, clap_id id, double amount)
{
    auto e = withHeader<clap_event_param_mod_t> (time, CLAP_EVENT_PARAM_MOD);
    e.param_id = id;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.amount = amount;
    add (e);
}

void EventList::addMidi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    auto e = withHeader<clap_event_midi_t> (time, CLAP_EVENT_MIDI);
    // MIDI always goes to port 0 with the three bytes as given.
    e.port_index = 0;
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
    add (e);
}

void EventList::addNote (uint32_t time, uint16_t type, int16_t channel, int16_t key, double velocity)
{
    auto e = withHeader<clap_event_note_t> (time, type);
    e.note_id = -1;
    e.port_index = 0;
    e.channel = channel;
    e.key = key;
    e.velocity = velocity;
    add (e);
}

void EventList::addTransport (uint32_t time, const clap_event_transport_t& transport)
{
    // Copies the caller's transport but rewrites the header, so the given time and the correct
    // size win over whatever the copy held.
    auto e = transport;
    e.header = { (uint32_t) sizeof (clap_event_transport_t), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    add (e);
}

// Builds a playing transport with tempo and both timelines. For example, tempo 120 at position
// 48000 with rate 48000 gives 1 second and 2 beats, each scaled by its CLAP factor and rounded to
// an integer.
clap_event_transport_t playingTransport (double tempo, long long positionSamples, double sampleRate)
{
    clap_event_transport_t t {};
    t.header = { (uint32_t) sizeof (clap_event_transport_t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
              | CLAP_TRANSPORT_IS_PLAYING;
    t.tempo = tempo;
    const auto seconds = (double) positionSamples / sampleRate;
    t.song_pos_seconds = (clap_sectime) std::llround (seconds * CLAP_SECTIME_FACTOR);
    t.song_pos_beats = (clap_beattime) std::llround (seconds * tempo / 60.0 * CLAP_BEATTIME_FACTOR);
    // The time signature is always 4/4.
    t.tsig_num = 4;
    t.tsig_denom = 4;
    return t;
}

//==============================================================================
TestHost::TestHost (const std::string& path, bool withMainLoopSupport) : mainLoopSupport (withMainLoopSupport)
{
#if defined(_WIN32)
    library = (void*) LoadLibraryA (path.c_str());
    if (library != nullptr)
        entry = reinterpret_cast<const clap_plugin_entry_t*> (GetProcAddress ((HMODULE) library, "clap_entry"));
#else
    // RTLD_NOW resolves all symbols at load time, so unresolved ones fail here, and RTLD_LOCAL
    // keeps the library's symbols out of the global namespace.
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr)
        entry = static_cast<const clap_plugin_entry_t*> (dlsym (library, "clap_entry"));
#endif
    // On any failure the constructor returns with plugin left null, so tests must check it before
    // use. init is never called when the major version differs from 1.
    if (entry == nullptr || entry->clap_version.major != 1 || ! entry->init (path.c_str()))
        return;

    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    // A factory with no plug-ins stops here; only the first descriptor is ever used.
    if (factory == nullptr || factory->get_plugin_count (factory) < 1)
        return;

    host.clap_version = CLAP_VERSION;
    // host_data lets the capture-less callbacks find this object.
    host.host_data = this;
    host.name = "Braidmix test host";
    host.vendor = "Quorvane";
    host.url = "";
    host.version = "1.0";
    host.get_extension = [] (const clap_host_t* h, const char* id) -> const void* {
        const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };
        if (is (CLAP_EXT_PARAMS))
            return &hostParams;
        if (is (CLAP_EXT_GUI))
            return &hostGui;
        if (is (CLAP_EXT_STATE))
            return &hostState;
        if (is (CLAP_EXT_TAIL))
            return &hostTail;
        if (is (CLAP_EXT_LATENCY))
            return &hostLatency;
        if (is (CLAP_EXT_PRESET_LOAD))
            return &hostPresetLoad;
        // Timer and fd support are offered only when the host was built with main-loop support, so
        // a plug-in can be tested without them.
        if (hostOf (h).mainLoopSupport && is (CLAP_EXT_TIMER_SUPPORT))
            return &hostTimers;
        if (hostOf (h).mainLoopSupport && is (CLAP_EXT_POSIX_FD_SUPPORT))
            return &hostFds;
        return nullptr;
    };
    host.request_restart = [] (const clap_host_t* h) { ++hostOf (h).restartRequests; };
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};

    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);
    // plugin is assigned only after create_plugin returns, which is why pluginOffers sees null
    // during creation.
    plugin = factory->create_plugin (factory, &host, descriptor->id);
    // A plug-in whose init fails is destroyed at once and plugin stays null.
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

// Deactivates before destroy, as CLAP requires, then deinits the entry only after the plug-in is
// gone.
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

// Sets plugin to null afterwards, so a second call returns at once and the destructor skips the
// plug-in.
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
    // start_processing is tried only when activate succeeds. The minimum frame count is 1 and the
    // maximum is maxFrames.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames) && plugin->start_processing (plugin);
    return active;
}

void TestHost::deactivate()
{
    // Does nothing unless the last activate fully succeeded, so it can run unconditionally from
    // destroy paths.
    if (! active)
        return;
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;
}

clap_process_status TestHost::process (const float* const* input, float* const* output, uint32_t frames, const EventList& in,
                                       EventList& out, const clap_event_transport_t* transport)
{
    // One stereo port each way, with constant mask and latency 0. The const_cast is there because
    // clap_audio_buffer_t takes non-const pointers.
    clap_audio_buffer_t inputs { const_cast<float**> (input), nullptr, 2, 0, 0 };
    clap_audio_buffer_t outputs { const_cast<float**> (output), nullptr, 2, 0, 0 };
    clap_process_t p {};
    // CLAP uses -1 to mean the steady time is not known.
    p.steady_time = -1;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_inputs = &inputs;
    p.audio_outputs = &outputs;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = in.input();
    p.out_events = out.output();
    return plugin->process (plugin, &p);
}

std::vector<unsigned char> TestHost::saveState() const
{
    std::vector<unsigned char> bytes;
    // Appends each write to the local vector that ctx points at.
    clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                               auto* target = static_cast<std::vector<unsigned char>*> (s->ctx);
                               const auto* b = static_cast<const unsigned char*> (data);
                               // A host that takes at most 1000 bytes a call: the plug-in must loop.
                               const auto n = std::min<uint64_t> (size, 1000);
                               target->insert (target->end(), b, b + n);
                               return (int64_t) n;
                           } };
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    // A missing extension or a failed save both return an empty vector, which looks the same as an
    // empty saved state.
    if (state == nullptr || ! state->save (plugin, &stream))
        return {};
    return bytes;
}

bool TestHost::loadState (const std::vector<unsigned char>& bytes) const
{
    Buffer buffer { &bytes };
    clap_istream_t stream { &buffer, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               auto& b = *static_cast<Buffer*> (s->ctx);
                               // Hands out at most 777 bytes and never more than remain. For
                               // example, a request for 2000 with 1500 left gives 777, and at the
                               // end it gives 0, which the plug-in reads as end of stream.
                               const auto n = std::min<uint64_t> ({ size, 777, b.bytes->size() - b.position });
                               if (n > 0) // an empty state has no bytes to point at
                                   std::memcpy (data, b.bytes->data() + b.position, n);
                               b.position += n;
                               return (int64_t) n;
                           } };
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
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
    // Shared state for the indexer and receiver callbacks. current points at the preset most
    // recently begun, and kind and location describe what is being scanned.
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
    // Metadata calls apply to the preset most recently begun.
    DiscoveredPreset& current (const clap_preset_discovery_metadata_receiver_t* r) { return *crawlOf (r).current; }
} // namespace

PresetCrawl crawlPresets (const clap_plugin_entry_t& entry, const char* factoryId)
{
    Crawl crawl;
    // A factory id the entry does not offer yields an empty crawl.
    const auto* factory = static_cast<const clap_preset_discovery_factory_t*> (entry.get_factory (factoryId));
    if (factory == nullptr)
        return {};

    clap_preset_discovery_indexer_t indexer {};
    indexer.clap_version = CLAP_VERSION;
    indexer.name = "Braidmix test indexer";
    indexer.indexer_data = &crawl;
    indexer.declare_filetype = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_filetype_t* t) {
        crawlOf (i).result.fileExtensions.push_back (text (t->file_extension));
        return true;
    };
    indexer.declare_location = [] (const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
        // Fields are stored in the order flags, name, kind and path.
        crawlOf (i).result.locations.push_back ({ l->flags, text (l->name), l->kind, text (l->location) });
        return true;
    };
    indexer.declare_soundpack = [] (const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) { return true; };
    indexer.get_extension = [] (const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };

    clap_preset_discovery_metadata_receiver_t receiver {};
    receiver.receiver_data = &crawl;
    receiver.on_error = [] (const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char* message) {
        // Each error is prefixed with the file being scanned. For the plug-in's own location that
        // path is empty, so the message starts with ": ".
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

    // Each provider is created, initialized, scanned over all locations and destroyed in turn.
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
            // The error_code overload means a missing or unreadable folder yields no files instead
            // of throwing.
            std::error_code error;
            for (const auto& file : std::filesystem::recursive_directory_iterator (location.path, error))
            {
                const auto extension = file.path().extension().string();
                const auto wanted = std::find_if (crawl.result.fileExtensions.begin(), crawl.result.fileExtensions.end(),
                                                  [&] (const std::string& e) { return e.empty() || "." + e == extension; });
                // Directories and other non-regular entries are skipped, as are files whose type
                // no provider declared.
                if (! file.is_regular_file() || wanted == crawl.result.fileExtensions.end())
                    continue;
                // Kept in crawl so that on_error and begin_preset can tag results with this path.
                crawl.location = file.path().string();
                provider->get_metadata (provider, location.kind, crawl.location.c_str(), &receiver);
            }
        }
        provider->destroy (provider);
    }
    return crawl.result;
}

// Iterates copies of the timer and fd lists, so a plug-in may register or unregister during its
// callbacks without disturbing the loop.
void TestHost::runMainLoopOnce()
{
    if (const auto* t = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT))
        for (const auto id : std::vector<clap_id> (timers))
            t->on_timer (plugin, id);
    if (const auto* f = extension<clap_plugin_posix_fd_support_t> (CLAP_EXT_POSIX_FD_SUPPORT))
        for (const auto fd : std::vector<int> (fds))
            f->on_fd (plugin, fd, CLAP_POSIX_FD_READ);
}

} // namespace clap_test
