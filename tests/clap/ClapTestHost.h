#pragma once

// A small CLAP host for the tests, on the same ABI declarations as the plug-in: loads a .clap by
// path, walks its entry and factory, and drives one plug-in instance as a host would.

#include "clap/ClapAbi.h"

#include <cstring>
#include <string>
#include <vector>

namespace clap_test
{

/** Events in time order, as a host hands them to process or flush. Each event keeps its own bytes. */
class EventList
{
public:
    EventList();

    /** Empties the list; the events' bytes stay as room for the plug-in's next pushes. */
    void clear()
    {
        for (auto& e : events)
            spare.push_back (std::move (e));
        events.clear();
    }
    /** Room for this many pushed events, so that taking them in process allocates nothing: a real
        host's output queue is preallocated, and the plug-in's allocation tests count the host too. */
    void reserve (size_t count);
    size_t size() const { return events.size(); }
    const clap_event_header_t& operator[] (size_t i) const
    {
        return *reinterpret_cast<const clap_event_header_t*> (events[i].data());
    }

    void addParamValue (uint32_t time, clap_id id, double value);
    void addParamMod (uint32_t time, clap_id id, double amount);
    void addMidi (uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    /** A CLAP note event (CLAP_EVENT_NOTE_ON, _OFF or _CHOKE) on port 0; -1 for any channel or key. */
    void addNote (uint32_t time, uint16_t type, int16_t channel, int16_t key, double velocity);
    void addTransport (uint32_t time, const clap_event_transport_t& transport);

    const clap_input_events_t* input() const { return &in; }
    const clap_output_events_t* output() const { return &out; }

    /** What the plug-in pushed into this list as output. */
    std::vector<std::vector<unsigned char>> events;

private:
    template <typename Event>
    void add (const Event& e)
    {
        std::vector<unsigned char> bytes (sizeof (Event));
        std::memcpy (bytes.data(), &e, sizeof (Event));
        events.push_back (std::move (bytes));
    }

    // Byte buffers the pushed events reuse.
    std::vector<std::vector<unsigned char>> spare;
    clap_input_events_t in;
    clap_output_events_t out;
};

/** A transport that plays at the given tempo from the given sample position. */
clap_event_transport_t playingTransport (double tempo, long long positionSamples, double sampleRate);

/** One preset as a host's indexer records it from the plug-in's metadata. */
struct DiscoveredPreset
{
    std::string name, loadKey, location; // location: the file, or empty inside the plug-in
    uint32_t kind = 0, flags = 0;
    std::vector<std::string> pluginIds, creators, features; // plug-in ids as "abi:id"
    std::string description;
};

struct PresetCrawl
{
    struct Location
    {
        uint32_t flags;
        std::string name;
        uint32_t kind;
        std::string path;
    };
    std::vector<std::string> fileExtensions;
    std::vector<Location> locations;
    std::vector<DiscoveredPreset> presets;
    std::vector<std::string> errors;
};

/** Indexes every provider of the entry's preset-discovery factory of that identifier, as a
    host's crawler does: the locations each declares, every matching file in a folder. */
PresetCrawl crawlPresets (const clap_plugin_entry_t& entry, const char* factoryId);

class TestHost
{
public:
    /** Loads the file and creates its first plug-in; `loaded()` says whether all of that worked. */
    explicit TestHost (const std::string& path, bool withMainLoopSupport = true);
    ~TestHost();

    bool loaded() const { return plugin != nullptr; }

    /** Destroys the plug-in now, keeping what it asked of the host for the test to read. */
    void destroyPlugin();

    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    const clap_plugin_t* plugin = nullptr;

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    /** One block: input channels in, output channels out (stereo); null transport for none. */
    clap_process_status process (const float* const* input, float* const* output, uint32_t frames, const EventList& in,
                                 EventList& out, const clap_event_transport_t* transport);

    std::vector<unsigned char> saveState() const;
    bool loadState (const std::vector<unsigned char>& bytes) const;
    /** Through the plug-in's preset-load extension. */
    bool loadPreset (uint32_t locationKind, const char* location, const char* loadKey) const;

    // What the plug-in asked of the host.
    int flushRequests = 0;
    int rescans = 0;
    int dirtyMarks = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<clap_id> timers;
    std::vector<int> fds;
    int tailChanges = 0;
    int latencyChanges = 0; // through the host's latency extension, while the plug-in is inactive
    int restartRequests = 0;
    /** Whether the plug-in answered for its timer and fd extensions when asked from inside its
        own register_timer and register_fd calls (a host may look them up there). */
    bool timerExtensionWhileRegistering = false;
    bool fdExtensionWhileRegistering = false;
    int presetsLoaded = 0;
    std::vector<std::string> presetLoadErrors;

    /** Runs every registered timer and fd callback once, as the host's main loop would. */
    void runMainLoopOnce();

private:
    void* library = nullptr;
    clap_host_t host {};
    bool mainLoopSupport;
    bool active = false;
};

} // namespace clap_test
