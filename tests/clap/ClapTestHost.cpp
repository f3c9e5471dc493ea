#include "ClapTestHost.h"

#include <algorithm>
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
        self->events.emplace_back (bytes, bytes + e->size);
        return true;
    };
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
