#include "ClapPlugin.h"

#include "ClapEditorHost.h"
#include "ClapPresetLoad.h"

#include <cstring>

namespace Braidmix::clapformat
{

namespace
{
    /** Set while the plug-in applies a change that came from the host, so it is not echoed back. */
    thread_local bool applyingHostChange = false;
    /** Set while this thread is inside process or flush, where outgoing events are drained anyway. */
    thread_local bool insideEventCallback = false;

    struct ScopedFlag
    {
        explicit ScopedFlag (bool& f) : flag (f), previous (f) { flag = true; }
        ~ScopedFlag() { flag = previous; }
        bool& flag;
        bool previous;
    };

    const char* const features[] = { clap::feature::audioEffect, clap::feature::stereo, nullptr };

    bool isSplitPoint (uint16_t type)
    {
        return type == clap::eventParamValue || type == clap::eventParamMod || type == clap::eventTransport;
    }

    template <typename Event>
    const Event* as (const clap::EventHeader& header)
    {
        return header.size >= sizeof (Event) ? reinterpret_cast<const Event*> (&header) : nullptr;
    }

    void copyText (char* destination, size_t capacity, const char* text)
    {
        std::memset (destination, 0, capacity);
        std::strncpy (destination, text, capacity - 1);
    }
} // namespace

const clap::PluginDescriptor ClapPlugin::descriptor {
    clap::abiVersion,
    "example.quorvane.braidmix",
    "Braidmix",
    "Quorvane",
    "https://quorvane.example",
    "",
    "",
    JucePlugin_VersionString,
    "Six-slot stereo multi-effect with X/Y control of every effect",
    features,
};

//==============================================================================
ClapPlugin::ClapPlugin (const clap::Host& h) : host (h)
{
    plugin.desc = &descriptor;
    plugin.pluginData = this;
    plugin.init = [] (const clap::Plugin* p) { return self (p).init(); };
    plugin.destroy = [] (const clap::Plugin* p) { delete &self (p); };
    plugin.activate = [] (const clap::Plugin* p, double rate, uint32_t, uint32_t maxFrames) { return self (p).activate (rate, maxFrames); };
    plugin.deactivate = [] (const clap::Plugin* p) { self (p).deactivate(); };
    plugin.startProcessing = [] (const clap::Plugin*) { return true; };
    plugin.stopProcessing = [] (const clap::Plugin*) {};
    // Audio thread. Modulation stays: the host ends it with an amount of 0.
    plugin.reset = [] (const clap::Plugin* p) {
        if (self (p).processor != nullptr)
            self (p).processor->reset();
    };
    plugin.process = [] (const clap::Plugin* p, const clap::Process* process) { return process != nullptr ? self (p).process (*process) : (int32_t) clap::processError; };
    plugin.getExtension = &ClapPlugin::getExtension;
    plugin.onMainThread = [] (const clap::Plugin*) {};
}

ClapPlugin::~ClapPlugin()
{
    editorHost.reset();
    if (processor != nullptr)
    {
        processor->removeListener (this);
        if (active)
            processor->releaseResources();
    }
    processor.reset();
    mainLoop.reset();
}

bool ClapPlugin::init()
{
    juceLifetime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    mainLoop = std::make_unique<ClapHostMainLoop> (host);

    if (host.getExtension != nullptr)
    {
        hostParams = static_cast<const clap::HostParams*> (host.getExtension (&host, clap::extension::params));
        hostState = static_cast<const clap::HostState*> (host.getExtension (&host, clap::extension::state));
        hostTail = static_cast<const clap::HostTail*> (host.getExtension (&host, clap::extension::tail));
    }

    processor = std::make_unique<BraidmixAudioProcessor>();
    processor->setPlayHead (&playHead);
    parameterMap = std::make_unique<ClapParameterMap> (*processor);
    processor->addListener (this);
    editorHost = std::make_unique<ClapEditorHost> (*processor, host, *mainLoop);
    toldStateRevision = processor->stateRevision();
    toldTailSamples = tailSamples();

    // Last: the host may run (or look up) our timer and fd callbacks as soon as they are registered.
    mainLoop->start();
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t maxFrames)
{
    if (processor == nullptr || rate <= 0.0 || maxFrames == 0)
        return false;

    sampleRate = rate;
    maxFramesCount = maxFrames;
    playHead.setSampleRate (rate);
    processor->setRateAndBufferSizeDetails (rate, (int) maxFrames);
    processor->prepareToPlay (rate, (int) maxFrames);
    processor->modulation().clear();

    // Room for the events of one piece, so that filling the buffer never allocates.
    midi.ensureSize ((size_t) maxMidiEventsPerPiece * (sizeof (int32_t) + sizeof (uint16_t) + 3));
    spareChannels.setSize (2, (int) maxFrames);
    toldTailSamples = tailSamples(); // the host asks for the tail at this rate after activating
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active)
        return;
    active = false;
    processor->releaseResources();
    processor->modulation().clear();
}

//==============================================================================
int32_t ClapPlugin::process (const clap::Process& p)
{
    if (! active)
        return clap::processError;

    const ScopedFlag inside (insideEventCallback);
    juce::ScopedNoDenormals noDenormals;

    const auto numFrames = p.framesCount;
    if (numFrames > maxFramesCount)
        return clap::processError;

    // Two channels to work in: the host's main output, with the spare buffer where it has fewer.
    float* channels[2] = { spareChannels.getWritePointer (0), spareChannels.getWritePointer (1) };
    if (p.audioOutputsCount > 0 && p.audioOutputs != nullptr && p.audioOutputs[0].data32 != nullptr)
        for (uint32_t c = 0; c < std::min<uint32_t> (2, p.audioOutputs[0].channelCount); ++c)
            if (p.audioOutputs[0].data32[c] != nullptr)
                channels[c] = p.audioOutputs[0].data32[c];

    const auto* input = p.audioInputsCount > 0 && p.audioInputs != nullptr ? &p.audioInputs[0] : nullptr;
    for (uint32_t c = 0; c < 2; ++c)
    {
        const float* source = input != nullptr && input->data32 != nullptr && c < input->channelCount
                                  ? input->data32[c]
                                  : nullptr;
        if (source == nullptr)
            std::memset (channels[c], 0, sizeof (float) * numFrames);
        else if (source != channels[c])
            std::memmove (channels[c], source, sizeof (float) * numFrames);
    }

    playHead.update (p.transport, 0);

    const auto* in = p.inEvents;
    const auto numEvents = in != nullptr && in->size != nullptr ? in->size (in) : 0u;

    uint32_t start = 0;
    for (uint32_t i = 0; i < numEvents; ++i)
    {
        const auto* event = in->get (in, i);
        if (event == nullptr || event->spaceId != clap::coreEventSpace || ! isSplitPoint (event->type))
            continue;

        const auto time = std::min (event->time, numFrames);
        if (time > start)
        {
            processRange (channels, start, time, in, numEvents, numFrames);
            start = time;
        }
        applyEvent (*event);
    }
    if (start < numFrames)
        processRange (channels, start, numFrames, in, numEvents, numFrames);

    pushOutgoing (p.outEvents);
    return clap::processContinue;
}

void ClapPlugin::processRange (float* const* channels, uint32_t start, uint32_t end, const clap::InputEvents* in,
                               uint32_t numEvents, uint32_t numFrames)
{
    // The piece's MIDI, at offsets within the piece; an event stamped past the block counts as its last.
    midi.clear();
    int numMidi = 0;
    for (uint32_t i = 0; i < numEvents && numMidi < maxMidiEventsPerPiece; ++i)
    {
        const auto* event = in->get (in, i);
        if (event == nullptr || event->spaceId != clap::coreEventSpace || event->type != clap::eventMidi)
            continue;
        const auto time = std::min (event->time, numFrames > 0 ? numFrames - 1 : 0u);
        if (time < start || time >= end)
            continue;
        if (const auto* m = as<clap::EventMidi> (*event))
        {
            const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (m->data[0]);
            if (length >= 1 && length <= 3 && (m->data[0] & 0x80) != 0 && m->data[0] < 0xF0)
            {
                midi.addEvent (m->data, length, (int) (time - start));
                ++numMidi;
            }
        }
    }

    juce::AudioBuffer<float> piece (const_cast<float**> (channels), 2, (int) start, (int) (end - start));
    playHead.setBlockOffset (start);

    // The processor's callback lock, as the VST3 binding holds it, but only tried: the main thread
    // holds it for a moment while it suspends processing (preset loads), and the audio thread never
    // waits for that. A piece that finds it taken, or processing suspended, is silence.
    const juce::ScopedTryLock lock (processor->getCallbackLock());
    if (! lock.isLocked() || processor->isSuspended())
        piece.clear();
    else
        processor->processBlock (piece, midi);
}

bool ClapPlugin::applyEvent (const clap::EventHeader& event)
{
    switch (event.type)
    {
        case clap::eventParamValue:
            if (const auto* e = as<clap::EventParamValue> (event))
                if (const auto index = parameterMap->indexOf (e->paramId); index >= 0)
                    applyParameterValue (index, e->value);
            return true;

        case clap::eventParamMod:
            if (const auto* e = as<clap::EventParamMod> (event))
                if (const auto index = parameterMap->indexOf (e->paramId); index >= 0)
                    if (auto* offset = parameterMap->modulationAt (index))
                        offset->store (std::isfinite (e->amount) ? (float) e->amount : 0.0f,
                                       std::memory_order_relaxed);
            return true;

        case clap::eventTransport:
            if (const auto* e = as<clap::EventTransport> (event))
                playHead.update (e, event.time);
            return true;

        default:
            return false;
    }
}

void ClapPlugin::applyParameterValue (int index, double value)
{
    if (! std::isfinite (value))
        return;

    auto& parameter = parameterMap->parameterAt (index);
    const auto normalised = parameter.convertTo0to1 ((float) value);

    if (parameter.getValue() == normalised)
        return;

    const ScopedFlag fromHost (applyingHostChange);
    parameter.setValueNotifyingHost (normalised);
}

void ClapPlugin::pushOutgoing (const clap::OutputEvents* out)
{
    if (out == nullptr || out->tryPush == nullptr)
        return;

    outgoing.drain (
        [&] (int index, uint32_t flags) {
            const auto id = parameterMap->idAt (index);
            const auto header = [] (uint32_t size, uint16_t type) { return clap::EventHeader { size, 0, clap::coreEventSpace, type, 0 }; };

            if ((flags & ClapOutgoingEvents::gestureBegin) != 0)
            {
                const clap::EventParamGesture e { header (sizeof (clap::EventParamGesture),
                                                          clap::eventParamGestureBegin),
                                                  id };
                out->tryPush (out, &e.header);
            }
            if ((flags & ClapOutgoingEvents::valueChanged) != 0)
            {
                const clap::EventParamValue e { header (sizeof (clap::EventParamValue), clap::eventParamValue),
                                                id,
                                                nullptr,
                                                -1,
                                                -1,
                                                -1,
                                                -1,
                                                parameterMap->valueAt (index) };
                out->tryPush (out, &e.header);
            }
            if ((flags & ClapOutgoingEvents::gestureEnd) != 0)
            {
                const clap::EventParamGesture e { header (sizeof (clap::EventParamGesture), clap::eventParamGestureEnd),
                                                  id };
                out->tryPush (out, &e.header);
            }
        });
}

void ClapPlugin::requestFlushIfIdle()
{
    if (! insideEventCallback && hostParams != nullptr && hostParams->requestFlush != nullptr)
        hostParams->requestFlush (&host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (applyingHostChange || index >= numParameters)
        return;
    outgoing.mark (index, ClapOutgoingEvents::valueChanged);
    requestFlushIfIdle();
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    outgoing.mark (index, ClapOutgoingEvents::gestureBegin);
    requestFlushIfIdle();
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    outgoing.mark (index, ClapOutgoingEvents::gestureEnd);
    requestFlushIfIdle();
}

//==============================================================================
void ClapPlugin::flush (const clap::InputEvents* in, const clap::OutputEvents* out)
{
    const ScopedFlag inside (insideEventCallback);

    const auto numEvents = in != nullptr && in->size != nullptr ? in->size (in) : 0u;
    for (uint32_t i = 0; i < numEvents; ++i)
        if (const auto* event = in->get (in, i); event != nullptr && event->spaceId == clap::coreEventSpace)
            applyEvent (*event);

    pushOutgoing (out);
}

bool ClapPlugin::valueToText (clap::Id id, double value, char* buffer, uint32_t capacity) const
{
    const auto index = parameterMap->indexOf (id);
    if (index < 0 || buffer == nullptr || capacity == 0 || ! std::isfinite (value))
        return false;

    auto& parameter = parameterMap->parameterAt (index);
    // 128 characters, as the VST3 binding asks for.
    const auto text = parameter.getText (parameter.convertTo0to1 ((float) value), 128);
    std::memset (buffer, 0, capacity);
    text.copyToUTF8 (buffer, capacity);
    return true;
}

bool ClapPlugin::textToValue (clap::Id id, const char* text, double* value) const
{
    const auto index = parameterMap->indexOf (id);
    if (index < 0 || text == nullptr || value == nullptr)
        return false;

    auto& parameter = parameterMap->parameterAt (index);
    *value = parameter.convertFrom0to1 (parameter.getValueForText (juce::String::fromUTF8 (text)));
    return true;
}

bool ClapPlugin::saveState (const clap::OutputStream& stream)
{
    juce::MemoryBlock data;
    processor->getStateInformation (data);

    auto* bytes = static_cast<const char*> (data.getData());
    for (size_t written = 0; written < data.getSize();)
    {
        const auto n = stream.write (&stream, bytes + written, data.getSize() - written);
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

bool ClapPlugin::loadState (const clap::InputStream& stream)
{
    // A host state is a few kilobytes; anything past this bound is not ours.
    constexpr size_t maximumStateSize = 64 * 1024 * 1024;

    juce::MemoryOutputStream data;
    char chunk[16384];
    for (;;)
    {
        const auto n = stream.read (&stream, chunk, sizeof (chunk));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        data.write (chunk, (size_t) n);
        if (data.getDataSize() > maximumStateSize)
            return false;
    }

    if (data.getDataSize() == 0)
        return false;

    {
        // The host knows the state it loads: its values are not reported back as edits.
        const ScopedFlag fromHost (applyingHostChange);
        if (! processor->applyHostState (data.getData(), (int) data.getDataSize()))
            return false;
    }

    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, clap::paramRescanValues);
    toldStateRevision = processor->stateRevision();
    return true;
}

uint32_t ClapPlugin::tailSamples() const
{
    const auto seconds = processor->getTailLengthSeconds();
    if (! (seconds > 0.0))
        return 0;
    // Rounded up, so the host never stops a sample early; an endless tail is the largest value.
    const auto samples = std::ceil (seconds * sampleRate);
    return samples >= (double) UINT32_MAX ? UINT32_MAX : (uint32_t) samples;
}

void ClapPlugin::watchTail()
{
    const auto samples = tailSamples();
    if (samples == toldTailSamples)
        return;
    toldTailSamples = samples;
    if (hostTail != nullptr && hostTail->changed != nullptr)
        hostTail->changed (&host);
}

void ClapPlugin::watchNonParameterState()
{
    if (++timerTicks < ticksPerStateCheck)
        return;
    timerTicks = 0;

    watchTail();

    const auto revision = processor->stateRevision();
    if (revision == toldStateRevision)
        return;
    toldStateRevision = revision;
    if (hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty (&host);
}

//==============================================================================
const clap::PluginAudioPorts ClapPlugin::audioPortsExtension {
    [] (const clap::Plugin*, bool) -> uint32_t { return 1; },
    [] (const clap::Plugin*, uint32_t index, bool isInput, clap::AudioPortInfo* info) {
        if (index != 0 || info == nullptr)
            return false;
        info->id = 0;
        copyText (info->name, sizeof (info->name), isInput ? "Input" : "Output");
        info->flags = clap::audioPortIsMain;
        info->channelCount = 2;
        info->portType = clap::portTypeStereo;
        info->inPlacePair = 0; // the input and output of the same id may share buffers
        return true;
    },
};

const clap::PluginNotePorts ClapPlugin::notePortsExtension {
    [] (const clap::Plugin*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
    [] (const clap::Plugin*, uint32_t index, bool isInput, clap::NotePortInfo* info) {
        if (index != 0 || ! isInput || info == nullptr)
            return false;
        info->id = 0;
        info->supportedDialects = clap::noteDialectMidi;
        info->preferredDialect = clap::noteDialectMidi;
        copyText (info->name, sizeof (info->name), "MIDI Input");
        return true;
    },
};

const clap::PluginParams ClapPlugin::paramsExtension {
    [] (const clap::Plugin* p) -> uint32_t { return ready (p) ? (uint32_t) self (p).parameterMap->size() : 0u; },
    [] (const clap::Plugin* p, uint32_t index, clap::ParamInfo* info) {
        if (! ready (p) || info == nullptr || index >= (uint32_t) self (p).parameterMap->size())
            return false;
        self (p).parameterMap->describe ((int) index, *info);
        return true;
    },
    [] (const clap::Plugin* p, clap::Id id, double* value) {
        const auto index = ready (p) ? self (p).parameterMap->indexOf (id) : -1;
        if (index < 0 || value == nullptr)
            return false;
        *value = self (p).parameterMap->valueAt (index);
        return true;
    },
    [] (const clap::Plugin* p, clap::Id id, double value, char* buffer, uint32_t capacity) { return ready (p) && self (p).valueToText (id, value, buffer, capacity); },
    [] (const clap::Plugin* p, clap::Id id, const char* text, double* value) { return ready (p) && self (p).textToValue (id, text, value); },
    [] (const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out) {
        if (ready (p))
            self (p).flush (in, out);
    },
};

const clap::PluginState ClapPlugin::stateExtension {
    [] (const clap::Plugin* p, const clap::OutputStream* stream) { return ready (p) && stream != nullptr && stream->write != nullptr && self (p).saveState (*stream); },
    [] (const clap::Plugin* p, const clap::InputStream* stream) { return ready (p) && stream != nullptr && stream->read != nullptr && self (p).loadState (*stream); },
};

const clap::PluginLatency ClapPlugin::latencyExtension {
    [] (const clap::Plugin* p) -> uint32_t { return ready (p) ? (uint32_t) std::max (0, self (p).processor->getLatencySamples()) : 0u; },
};

const clap::PluginTail ClapPlugin::tailExtension {
    [] (const clap::Plugin* p) -> uint32_t { return ready (p) ? self (p).tailSamples() : 0u; },
};

const clap::PluginGui ClapPlugin::guiExtension {
    [] (const clap::Plugin* p, const char* api, bool isFloating) { return ready (p) && self (p).editorHost->isApiSupported (api, isFloating); },
    [] (const clap::Plugin*, const char** api, bool* isFloating) {
        if (api == nullptr || isFloating == nullptr || ClapEditorHost::nativeApi() == nullptr)
            return false;
        *api = ClapEditorHost::nativeApi();
        *isFloating = false;
        return true;
    },
    [] (const clap::Plugin* p, const char* api, bool isFloating) { return ready (p) && self (p).editorHost->create (api, isFloating); },
    [] (const clap::Plugin* p) {
        if (ready (p))
            self (p).editorHost->destroy();
    },
    [] (const clap::Plugin* p, double scale) { return ready (p) && self (p).editorHost->setScale (scale); },
    [] (const clap::Plugin* p, uint32_t* width, uint32_t* height) { return ready (p) && width != nullptr && height != nullptr && self (p).editorHost->getSize (*width, *height); },
    [] (const clap::Plugin*) { return true; },
    [] (const clap::Plugin* p, clap::GuiResizeHints* hints) { return ready (p) && hints != nullptr && self (p).editorHost->getResizeHints (*hints); },
    [] (const clap::Plugin* p, uint32_t* width, uint32_t* height) { return ready (p) && width != nullptr && height != nullptr && self (p).editorHost->adjustSize (*width, *height); },
    [] (const clap::Plugin* p, uint32_t width, uint32_t height) { return ready (p) && self (p).editorHost->setSize (width, height); },
    [] (const clap::Plugin* p, const clap::Window* window) { return ready (p) && window != nullptr && self (p).editorHost->setParent (*window); },
    [] (const clap::Plugin*, const clap::Window*) { return false; }, // embedded only: no floating window
    [] (const clap::Plugin*, const char*) {},
    [] (const clap::Plugin* p) { return ready (p) && self (p).editorHost->show(); },
    [] (const clap::Plugin* p) { return ready (p) && self (p).editorHost->hide(); },
};

const clap::PluginTimerSupport ClapPlugin::timerExtension {
    [] (const clap::Plugin* p, clap::Id id) {
        auto& plugin = self (p);
        if (plugin.mainLoop != nullptr && plugin.mainLoop->onTimer (id) && ready (p))
            plugin.watchNonParameterState();
    },
};

const clap::PluginPosixFdSupport ClapPlugin::posixFdExtension {
    [] (const clap::Plugin* p, int fd, uint32_t flags) {
        if (self (p).mainLoop != nullptr)
            self (p).mainLoop->onFd (fd, flags);
    },
};

bool ClapPlugin::loadPreset (const juce::XmlElement& document)
{
    if (processor == nullptr)
        return false;

    processor->loadPresetDocument (document);
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, clap::paramRescanValues);
    if (hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty (&host);
    toldStateRevision = processor->stateRevision();
    return true;
}

const void* ClapPlugin::getExtension (const clap::Plugin*, const char* id)
{
    // The same answers from init() on (a host may ask while we register with it): every extension
    // copes with an instance whose processor does not exist yet.
    if (id == nullptr)
        return nullptr;

    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (clap::extension::audioPorts))
        return &audioPortsExtension;
    if (is (clap::extension::notePorts))
        return &notePortsExtension;
    if (is (clap::extension::params))
        return &paramsExtension;
    if (is (clap::extension::state))
        return &stateExtension;
    if (is (clap::extension::latency))
        return &latencyExtension;
    if (is (clap::extension::tail))
        return &tailExtension;
    if (is (clap::extension::gui))
        return &guiExtension;
    if (is (clap::extension::timerSupport))
        return &timerExtension;
    if (is (CLAP_EXT_PRESET_LOAD) || is (CLAP_EXT_PRESET_LOAD_COMPAT))
        return &ClapPresetLoad::extension;
#if JUCE_LINUX || JUCE_BSD
    if (is (clap::extension::posixFdSupport))
        return &posixFdExtension;
#endif
    return nullptr;
}

} // namespace Braidmix::clapformat
