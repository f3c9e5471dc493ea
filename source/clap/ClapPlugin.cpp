/*
 * Implements the CLAP plug-in object around the processor: a static descriptor, a clap_plugin_t
 * whose callbacks forward to this instance, and the extension tables the host looks up. init
 * builds JUCE, the main loop, the processor, the parameter map and the editor host, and starts the
 * main loop last. activate sizes the buffers for the host's largest block. process splits each
 * block at parameter, modulation and transport events, so each piece is rendered with the values
 * in force at its first sample, then pushes the changes the plug-in made to its own parameters.
 * Two thread-local flags keep host-made changes from being echoed back and stop flush requests
 * during process or flush. The main loop's timer checks the tail and the state revision.
 */
#include "ClapPlugin.h"

#include "ClapEditorHost.h"
#include "ClapPresetLoad.h"
#include "ClapRemoteControls.h"
#include "plugin/PluginEntry.h"

#include <cmath>
#include <cstring>

namespace Braidmix::clapformat
{

namespace
{
    /** Set while the plug-in applies a change that came from the host, so it is not echoed back. */
    thread_local bool applyingHostChange = false;
    /** Set while this thread is inside process or flush, where outgoing events are drained anyway. */
    thread_local bool insideEventCallback = false;

    // Restores the previous value rather than false, so a nested scope on the same thread leaves
    // the outer setting in place.
    struct ScopedFlag
    {
        explicit ScopedFlag (bool& f) : flag (f), previous (f) { flag = true; }
        ~ScopedFlag() { flag = previous; }
        bool& flag;
        bool previous;
    };

    // Null-terminated, as the descriptor's features list must be.
    const char* const features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO, nullptr };

    // These events change what the processor renders, so process cuts the block at each one; notes
    // and MIDI do not split it.
    bool isSplitPoint (uint16_t type)
    {
        return type == CLAP_EVENT_PARAM_VALUE || type == CLAP_EVENT_PARAM_MOD || type == CLAP_EVENT_TRANSPORT;
    }

    template <typename Event>
    const Event* as (const clap_event_header_t& header)
    {
        // An event whose declared size is smaller than the struct is rejected, so no field past
        // its real end is read.
        return header.size >= sizeof (Event) ? reinterpret_cast<const Event*> (&header) : nullptr;
    }

    /**
        A CLAP note event as the MIDI the processor reads: a note-on with its velocity scaled to
        1..127 (a MIDI velocity of 0 would be a note-off), a note-off or choke on every channel and
        key it names, and "all notes off" for any key. Returns how many messages it added.
    */
    int addNoteAsMidi (juce::MidiBuffer& midi, const clap_event_note_t& note, int offset)
    {
        // A non-finite velocity counts as 0, which a note-on then raises to 1.
        const auto velocity = std::isfinite (note.velocity) ? note.velocity : 0.0;
        if (note.header.type == CLAP_EVENT_NOTE_ON)
        {
            if (note.channel < 0 || note.channel > 15 || note.key < 0 || note.key > 127)
                return 0; // a note-on must name its channel and key
            // Example: velocity 0.5 gives lround(63.5) = 64. Zero or negative values clamp to 1,
            // and values above 1 clamp to 127.
            const auto v = (uint8_t) juce::jlimit (1, 127, (int) std::lround (velocity * 127.0));
            const uint8_t bytes[] = { (uint8_t) (0x90 | note.channel), (uint8_t) note.key, v };
            midi.addEvent (bytes, 3, offset);
            return 1;
        }

        // For note-off and choke, a negative channel or key means any. A channel above 15 or a key
        // above 127 is dropped.
        if (note.channel > 15 || note.key > 127)
            return 0;
        int added = 0;
        // Channel -1 runs the loop over 0..15 and adds 16 messages. Channel 3 runs it once. A
        // negative key turns each message into controller 123 on that channel.
        for (int channel = std::max<int> (0, note.channel); channel <= (note.channel < 0 ? 15 : note.channel); ++channel)
        {
            const uint8_t bytes[] = { (uint8_t) ((note.key < 0 ? 0xB0 : 0x80) | channel),
                                      (uint8_t) (note.key < 0 ? 123 : note.key), 0 };
            midi.addEvent (bytes, 3, offset);
            ++added;
        }
        return added;
    }

    void copyText (char* destination, size_t capacity, const char* text)
    {
        std::memset (destination, 0, capacity);
        // strncpy into a zeroed buffer with capacity - 1 always leaves a terminator.
        std::strncpy (destination, text, capacity - 1);
    }
} // namespace

const clap_plugin_descriptor_t ClapPlugin::descriptor {
    CLAP_VERSION,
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
ClapPlugin::ClapPlugin (const clap_host_t& h) : host (h)
{
    plugin.desc = &descriptor;
    // plugin_data points back to this instance, and every callback below recovers the instance
    // from it.
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return self (p).init(); };
    // Deletes the instance, which the factory created with new.
    plugin.destroy = [] (const clap_plugin_t* p) { delete &self (p); };
    plugin.activate = [] (const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames) { return self (p).activate (rate, maxFrames); };
    plugin.deactivate = [] (const clap_plugin_t* p) { self (p).deactivate(); };
    // Nothing is needed to start or stop processing; process itself checks whether the plug-in is
    // active.
    plugin.start_processing = [] (const clap_plugin_t*) { return true; };
    plugin.stop_processing = [] (const clap_plugin_t*) {};
    // Audio thread. Modulation stays: the host ends it with an amount of 0.
    plugin.reset = [] (const clap_plugin_t* p) {
        if (self (p).processor != nullptr)
            self (p).processor->reset();
    };
    // A null process struct is reported as an error instead of being dereferenced.
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) { return process != nullptr ? self (p).process (*process) : (clap_process_status) CLAP_PROCESS_ERROR; };
    plugin.get_extension = &ClapPlugin::getExtension;
    plugin.on_main_thread = [] (const clap_plugin_t*) {};
}

ClapPlugin::~ClapPlugin()
{
    // The editor host goes first, since it refers to the processor and the main loop. The listener
    // and audio resources go next, then the processor. The main loop goes last.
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
    // JUCE's GUI support lasts exactly as long as this instance.
    juceLifetime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    // The main loop exists, and this thread is JUCE's message thread, before the processor and
    // editor are built.
    mainLoop = std::make_unique<ClapHostMainLoop> (host);

    if (host.get_extension != nullptr)
    {
        hostParams = static_cast<const clap_host_params_t*> (host.get_extension (&host, CLAP_EXT_PARAMS));
        hostState = static_cast<const clap_host_state_t*> (host.get_extension (&host, CLAP_EXT_STATE));
        hostTail = static_cast<const clap_host_tail_t*> (host.get_extension (&host, CLAP_EXT_TAIL));
        hostLatency = static_cast<const clap_host_latency_t*> (host.get_extension (&host, CLAP_EXT_LATENCY));
    }

    processor = createBraidmixPlugin();
    // The processor reads the transport through playHead, which process updates for each block and
    // transport event.
    processor->setPlayHead (&playHead);
    parameterMap = std::make_unique<ClapParameterMap> (*processor);
    processor->addListener (this);
    editorHost = std::make_unique<ClapEditorHost> (*processor, host, *mainLoop);
    // Baselines for the timer checks, so only changes made after init are reported.
    toldStateRevision = processor->stateRevision();
    toldTailSamples = tailSamples();

    // Last: the host may run (or look up) our timer and fd callbacks as soon as they are registered.
    mainLoop->start();
    return true;
}

bool ClapPlugin::activate (double rate, uint32_t maxFrames)
{
    // A zero rate or block size is refused, because the buffers are sized from them.
    if (processor == nullptr || rate <= 0.0 || maxFrames == 0)
        return false;

    sampleRate = rate;
    maxFramesCount = maxFrames;
    playHead.setSampleRate (rate);
    processor->setRateAndBufferSizeDetails (rate, (int) maxFrames);
    processor->prepareToPlay (rate, (int) maxFrames);
    // Modulation offsets left from an earlier activation are cleared.
    processor->modulation().clear();

    // Room for the events of one piece, so that filling the buffer never allocates.
    // (A CLAP note-off for every channel, the last event let in, may add 16 at once.)
    midi.ensureSize ((size_t) (maxMidiEventsPerPiece + 16) * (sizeof (int32_t) + sizeof (uint16_t) + 3));
    // A stereo scratch buffer, used for any output channel the host does not supply.
    spareChannels.setSize (2, (int) maxFrames);
    toldTailSamples = tailSamples(); // the host asks for the tail at this rate after activating
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    // Deactivating twice, or without activating, does nothing.
    if (! active)
        return;
    active = false;
    processor->releaseResources();
    processor->modulation().clear();
}

//==============================================================================
clap_process_status ClapPlugin::process (const clap_process_t& p)
{
    // process before activate, or after deactivate, is an error.
    if (! active)
        return CLAP_PROCESS_ERROR;

    // Changes made during process are drained at its end, so no flush is requested for them.
    const ScopedFlag inside (insideEventCallback);
    juce::ScopedNoDenormals noDenormals;

    const auto numFrames = p.frames_count;
    // A block longer than announced would overrun spareChannels and the MIDI reserve.
    if (numFrames > maxFramesCount)
        return CLAP_PROCESS_ERROR;

    // Two channels to work in: the host's main output, with the spare buffer where it has fewer.
    float* channels[2] = { spareChannels.getWritePointer (0), spareChannels.getWritePointer (1) };
    // A null output pointer leaves the spare buffer in place for that channel, so its result is
    // not delivered to the host.
    if (p.audio_outputs_count > 0 && p.audio_outputs != nullptr && p.audio_outputs[0].data32 != nullptr)
        for (uint32_t c = 0; c < std::min<uint32_t> (2, p.audio_outputs[0].channel_count); ++c)
            if (p.audio_outputs[0].data32[c] != nullptr)
                channels[c] = p.audio_outputs[0].data32[c];

    const auto* input = p.audio_inputs_count > 0 && p.audio_inputs != nullptr ? &p.audio_inputs[0] : nullptr;
    // Input is copied into the working channels, where the processor works in place. A missing
    // input channel becomes silence. memmove tolerates overlap, and a buffer already shared with
    // the output is left alone.
    for (uint32_t c = 0; c < 2; ++c)
    {
        const float* source = input != nullptr && input->data32 != nullptr && c < input->channel_count
                                  ? input->data32[c]
                                  : nullptr;
        if (source == nullptr)
            std::memset (channels[c], 0, sizeof (float) * numFrames);
        else if (source != channels[c])
            std::memmove (channels[c], source, sizeof (float) * numFrames);
    }

    // The block's transport applies from sample 0. Transport events inside the block replace it at
    // their own sample.
    playHead.update (p.transport, 0);

    const auto* in = p.in_events;
    const auto numEvents = in != nullptr && in->size != nullptr ? in->size (in) : 0u;

    uint32_t start = 0;
    // Only split-point events drive this loop; processRange collects notes and MIDI separately for
    // each piece.
    for (uint32_t i = 0; i < numEvents; ++i)
    {
        const auto* event = in->get (in, i);
        if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID || ! isSplitPoint (event->type))
            continue;

        // Example for a 512-frame block with events at 0, 100, 100 and 300. The event at 0 applies
        // before any rendering. Both events at 100 apply after the piece [0,100). The pieces
        // [100,300) and [300,512) follow. An event stamped past the end applies before the last
        // piece.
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

    // Runs even for an empty block, so changes marked from other threads still reach the host.
    pushOutgoing (p.out_events);
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::processRange (float* const* channels, uint32_t start, uint32_t end, const clap_input_events_t* in,
                               uint32_t numEvents, uint32_t numFrames)
{
    // The piece's MIDI, at offsets within the piece; an event stamped past the block counts as its last.
    midi.clear();
    int numMidi = 0;
    // Every input event is scanned again for each piece. At most maxMidiEventsPerPiece messages
    // are counted, and one note may add up to 16; activate reserved room for both.
    for (uint32_t i = 0; i < numEvents && numMidi < maxMidiEventsPerPiece; ++i)
    {
        const auto* event = in->get (in, i);
        if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;
        const auto isNote = event->type == CLAP_EVENT_NOTE_ON || event->type == CLAP_EVENT_NOTE_OFF
                            || event->type == CLAP_EVENT_NOTE_CHOKE;
        if (event->type != CLAP_EVENT_MIDI && ! isNote)
            continue;
        // Clamped to the last frame, so a late event lands in the final piece instead of being
        // lost.
        const auto time = std::min (event->time, numFrames > 0 ? numFrames - 1 : 0u);
        if (time < start || time >= end)
            continue;
        if (isNote)
        {
            // Some hosts send CLAP notes even to a port that prefers MIDI: both arrive as MIDI.
            if (const auto* note = as<clap_event_note_t> (*event); note != nullptr && note->port_index <= 0)
                numMidi += addNoteAsMidi (midi, *note, (int) (time - start));
        }
        else if (const auto* m = as<clap_event_midi_t> (*event))
        {
            const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (m->data[0]);
            // Only channel messages of 1 to 3 bytes pass. Data bytes without a status byte, and
            // system messages from 0xF0 up, are dropped.
            if (length >= 1 && length <= 3 && (m->data[0] & 0x80) != 0 && m->data[0] < 0xF0)
            {
                midi.addEvent (m->data, length, (int) (time - start));
                ++numMidi;
            }
        }
    }

    // A view into the working channels starting at start, so processing writes straight into the
    // host's output.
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

bool ClapPlugin::applyEvent (const clap_event_header_t& event)
{
    switch (event.type)
    {
        case CLAP_EVENT_PARAM_VALUE:
            // An unknown parameter id is ignored, but the event still counts as handled.
            if (const auto* e = as<clap_event_param_value_t> (event))
                if (const auto index = parameterMap->indexOf (e->param_id); index >= 0)
                    applyParameterValue (index, e->value);
            return true;

        case CLAP_EVENT_PARAM_MOD:
            if (const auto* e = as<clap_event_param_mod_t> (event))
                if (const auto index = parameterMap->indexOf (e->param_id); index >= 0)
                    if (auto* offset = parameterMap->modulationAt (index))
                        offset->store (std::isfinite (e->amount) ? (float) e->amount : 0.0f,
                                       std::memory_order_relaxed);
            return true;

        case CLAP_EVENT_TRANSPORT:
            if (const auto* e = as<clap_event_transport_t> (event))
                playHead.update (e, event.time);
            return true;

        default:
            // Callers ignore the result; other event types simply have no effect here.
            return false;
    }
}

void ClapPlugin::applyParameterValue (int index, double value)
{
    // NaN and infinity are ignored, leaving the parameter unchanged.
    if (! std::isfinite (value))
        return;

    auto& parameter = parameterMap->parameterAt (index);
    const auto normalised = parameter.convertTo0to1 ((float) value);

    // A value the parameter already holds is skipped, so repeated host automation does not notify
    // listeners.
    if (parameter.getValue() == normalised)
        return;

    // setValueNotifyingHost calls audioProcessorParameterChanged on this same thread. The flag
    // makes that call return before it marks the change as outgoing.
    const ScopedFlag fromHost (applyingHostChange);
    parameter.setValueNotifyingHost (normalised);
}

void ClapPlugin::pushOutgoing (const clap_output_events_t* out)
{
    if (out == nullptr || out->try_push == nullptr)
        return;

    outgoing.drain (
        [&] (int index, uint32_t flags) {
            const auto id = parameterMap->idAt (index);
            // Outgoing events are stamped at time 0 with no flags.
            const auto header = [] (uint32_t size, uint16_t type) { return clap_event_header_t { size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 }; };

            // Within one parameter the events go out as begin, value, end, so a whole gesture
            // drained at once still reaches the host in order.
            if ((flags & ClapOutgoingEvents::gestureBegin) != 0)
            {
                const clap_event_param_gesture_t e { header (sizeof (clap_event_param_gesture_t),
                                                             CLAP_EVENT_PARAM_GESTURE_BEGIN),
                                                     id };
                out->try_push (out, &e.header);
            }
            if ((flags & ClapOutgoingEvents::valueChanged) != 0)
            {
                // The four -1 fields are note id, port, channel and key; -1 applies the value to
                // every note.
                const clap_event_param_value_t e { header (sizeof (clap_event_param_value_t), CLAP_EVENT_PARAM_VALUE),
                                                   id,
                                                   nullptr,
                                                   -1,
                                                   -1,
                                                   -1,
                                                   -1,
                                                   parameterMap->valueAt (index) };
                out->try_push (out, &e.header);
            }
            if ((flags & ClapOutgoingEvents::gestureEnd) != 0)
            {
                const clap_event_param_gesture_t e { header (sizeof (clap_event_param_gesture_t), CLAP_EVENT_PARAM_GESTURE_END),
                                                     id };
                out->try_push (out, &e.header);
            }
        });
}

void ClapPlugin::requestFlushIfIdle()
{
    // Outside process or flush, the host is asked to call flush so that marked changes get
    // drained.
    if (! insideEventCallback && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (&host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    // Indices past the map have no CLAP id and are not reported.
    if (applyingHostChange || index >= numParameters)
        return;
    outgoing.mark (index, ClapOutgoingEvents::valueChanged);
    requestFlushIfIdle();
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // mark itself ignores indices outside the map.
    outgoing.mark (index, ClapOutgoingEvents::gestureBegin);
    requestFlushIfIdle();
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    outgoing.mark (index, ClapOutgoingEvents::gestureEnd);
    requestFlushIfIdle();
}

//==============================================================================
void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out)
{
    const ScopedFlag inside (insideEventCallback);

    // Flush applies the same events as process, but with no audio and no splitting, then drains
    // outgoing changes.
    const auto numEvents = in != nullptr && in->size != nullptr ? in->size (in) : 0u;
    for (uint32_t i = 0; i < numEvents; ++i)
        if (const auto* event = in->get (in, i); event != nullptr && event->space_id == CLAP_CORE_EVENT_SPACE_ID)
            applyEvent (*event);

    pushOutgoing (out);
}

bool ClapPlugin::valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const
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

bool ClapPlugin::textToValue (clap_id id, const char* text, double* value) const
{
    const auto index = parameterMap->indexOf (id);
    if (index < 0 || text == nullptr || value == nullptr)
        return false;

    auto& parameter = parameterMap->parameterAt (index);
    *value = parameter.convertFrom0to1 (parameter.getValueForText (juce::String::fromUTF8 (text)));
    return true;
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    juce::MemoryBlock data;
    processor->getStateInformation (data);

    auto* bytes = static_cast<const char*> (data.getData());
    // Loops until every byte is written, since the host may accept only part. A write returning
    // zero or less fails the save.
    for (size_t written = 0; written < data.getSize();)
    {
        const auto n = stream.write (&stream, bytes + written, data.getSize() - written);
        if (n <= 0)
            return false;
        written += (size_t) n;
    }
    return true;
}

bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    // A host state is a few kilobytes; anything past this bound is not ours.
    constexpr size_t maximumStateSize = 64 * 1024 * 1024;

    juce::MemoryOutputStream data;
    char chunk[16384];
    for (;;)
    {
        // A negative read fails the load, and zero marks the end of the stream.
        const auto n = stream.read (&stream, chunk, sizeof (chunk));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        data.write (chunk, (size_t) n);
        // Checked after each chunk, so at most one chunk past the bound is ever held.
        if (data.getDataSize() > maximumStateSize)
            return false;
    }

    // An empty stream is a failure, not a reset to defaults.
    if (data.getDataSize() == 0)
        return false;

    {
        // The host knows the state it loads: its values are not reported back as edits.
        const ScopedFlag fromHost (applyingHostChange);
        if (! processor->applyHostState (data.getData(), (int) data.getDataSize()))
            return false;
    }

    // The host is asked to reread every value, since its own view predates the load.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);
    // The revision after the load becomes the baseline, so the timer does not mark dirty a state
    // the host itself loaded.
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
    // Example: 2.5 s at 48000 Hz gives 120000 samples. An infinite tail becomes UINT32_MAX, and
    // NaN or zero gives 0.
    return samples >= (double) UINT32_MAX ? UINT32_MAX : (uint32_t) samples;
}

void ClapPlugin::watchTail()
{
    const auto samples = tailSamples();
    // The host hears about the tail only when the sample count differs from what it was last told.
    if (samples == toldTailSamples)
        return;
    toldTailSamples = samples;
    if (hostTail != nullptr && hostTail->changed != nullptr)
        hostTail->changed (&host);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // Only latency changes are acted on, and only if the new value differs from the last one told.
    if (! details.latencyChanged || processor == nullptr || processor->getLatencySamples() == toldLatency)
        return;
    toldLatency = processor->getLatencySamples();

    // A host takes a new latency only while the plug-in is deactivated: an active one asks to be
    // restarted, and the host reads the latency again when it activates it.
    if (active)
    {
        if (host.request_restart != nullptr)
            host.request_restart (&host);
    }
    else if (hostLatency != nullptr && hostLatency->changed != nullptr)
    {
        hostLatency->changed (&host);
    }
}

void ClapPlugin::watchNonParameterState()
{
    // Runs once every ticksPerStateCheck timer ticks; the other ticks return here.
    if (++timerTicks < ticksPerStateCheck)
        return;
    timerTicks = 0;

    watchTail();

    const auto revision = processor->stateRevision();
    if (revision == toldStateRevision)
        return;
    toldStateRevision = revision;
    // A change in the processor's state revision is reported to the host as unsaved state.
    if (hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (&host);
}

//==============================================================================
const clap_plugin_audio_ports_t ClapPlugin::audioPortsExtension {
    [] (const clap_plugin_t*, bool) -> uint32_t { return 1; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
        // One stereo main port in each direction, with the same id 0 on both sides.
        if (index != 0 || info == nullptr)
            return false;
        info->id = 0;
        copyText (info->name, sizeof (info->name), isInput ? "Input" : "Output");
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        info->in_place_pair = 0; // the input and output of the same id may share buffers
        return true;
    },
};

const clap_plugin_note_ports_t ClapPlugin::notePortsExtension {
    [] (const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
    [] (const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
        if (index != 0 || ! isInput || info == nullptr)
            return false;
        info->id = 0;
        // Notes start the sequencers, program changes pick presets, controllers move what they learned.
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        // Both dialects are accepted; processRange turns CLAP notes into MIDI anyway.
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        copyText (info->name, sizeof (info->name), "MIDI Input");
        return true;
    },
};

const clap_plugin_params_t ClapPlugin::paramsExtension {
    [] (const clap_plugin_t* p) -> uint32_t { return ready (p) ? (uint32_t) self (p).parameterMap->size() : 0u; },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) {
        if (! ready (p) || info == nullptr || index >= (uint32_t) self (p).parameterMap->size())
            return false;
        self (p).parameterMap->describe ((int) index, *info);
        return true;
    },
    [] (const clap_plugin_t* p, clap_id id, double* value) {
        const auto index = ready (p) ? self (p).parameterMap->indexOf (id) : -1;
        if (index < 0 || value == nullptr)
            return false;
        *value = self (p).parameterMap->valueAt (index);
        return true;
    },
    [] (const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity) { return ready (p) && self (p).valueToText (id, value, buffer, capacity); },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value) { return ready (p) && self (p).textToValue (id, text, value); },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
        if (ready (p))
            self (p).flush (in, out);
    },
};

const clap_plugin_state_t ClapPlugin::stateExtension {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return ready (p) && stream != nullptr && stream->write != nullptr && self (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return ready (p) && stream != nullptr && stream->read != nullptr && self (p).loadState (*stream); },
};

const clap_plugin_latency_t ClapPlugin::latencyExtension {
    [] (const clap_plugin_t* p) -> uint32_t { return ready (p) ? (uint32_t) std::max (0, self (p).processor->getLatencySamples()) : 0u; },
};

const clap_plugin_tail_t ClapPlugin::tailExtension {
    [] (const clap_plugin_t* p) -> uint32_t { return ready (p) ? self (p).tailSamples() : 0u; },
};

const clap_plugin_gui_t ClapPlugin::guiExtension {
    [] (const clap_plugin_t* p, const char* api, bool isFloating) { return ready (p) && self (p).editorHost->isApiSupported (api, isFloating); },
    [] (const clap_plugin_t*, const char** api, bool* isFloating) {
        // Needs no instance, because the answer depends only on the platform.
        if (api == nullptr || isFloating == nullptr || ClapEditorHost::nativeApi() == nullptr)
            return false;
        *api = ClapEditorHost::nativeApi();
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool isFloating) { return ready (p) && self (p).editorHost->create (api, isFloating); },
    [] (const clap_plugin_t* p) {
        if (ready (p))
            self (p).editorHost->destroy();
    },
    [] (const clap_plugin_t* p, double scale) { return ready (p) && self (p).editorHost->setScale (scale); },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return ready (p) && width != nullptr && height != nullptr && self (p).editorHost->getSize (*width, *height); },
    [] (const clap_plugin_t*) { return true; },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints) { return ready (p) && hints != nullptr && self (p).editorHost->getResizeHints (*hints); },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return ready (p) && width != nullptr && height != nullptr && self (p).editorHost->adjustSize (*width, *height); },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height) { return ready (p) && self (p).editorHost->setSize (width, height); },
    [] (const clap_plugin_t* p, const clap_window_t* window) { return ready (p) && window != nullptr && self (p).editorHost->setParent (*window); },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; }, // embedded only: no floating window
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p) { return ready (p) && self (p).editorHost->show(); },
    [] (const clap_plugin_t* p) { return ready (p) && self (p).editorHost->hide(); },
};

const clap_plugin_timer_support_t ClapPlugin::timerExtension {
    [] (const clap_plugin_t* p, clap_id id) {
        auto& plugin = self (p);
        // Other timers' ticks are ignored, and state is watched only once the instance is ready.
        if (plugin.mainLoop != nullptr && plugin.mainLoop->onTimer (id) && ready (p))
            plugin.watchNonParameterState();
    },
};

const clap_plugin_posix_fd_support_t ClapPlugin::posixFdExtension {
    [] (const clap_plugin_t* p, int fd, uint32_t flags) {
        if (self (p).mainLoop != nullptr)
            self (p).mainLoop->onFd (fd, flags);
    },
};

bool ClapPlugin::loadPreset (const juce::XmlElement& document)
{
    if (processor == nullptr)
        return false;

    // Unlike a host state load, a preset loaded here is the plug-in's own change, so the host both
    // rescans values and is told the state is dirty.
    processor->loadPresetDocument (document);
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (&host, CLAP_PARAM_RESCAN_VALUES);
    if (hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (&host);
    // Taken as the new baseline, so the timer does not report this load a second time.
    toldStateRevision = processor->stateRevision();
    return true;
}

const void* ClapPlugin::getExtension (const clap_plugin_t*, const char* id)
{
    // The same answers from init() on (a host may ask while we register with it): every extension
    // copes with an instance whose processor does not exist yet.
    if (id == nullptr)
        return nullptr;

    // id is known to be non-null here.
    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_AUDIO_PORTS))
        return &audioPortsExtension;
    if (is (CLAP_EXT_NOTE_PORTS))
        return &notePortsExtension;
    if (is (CLAP_EXT_PARAMS))
        return &paramsExtension;
    if (is (CLAP_EXT_STATE))
        return &stateExtension;
    if (is (CLAP_EXT_LATENCY))
        return &latencyExtension;
    if (is (CLAP_EXT_TAIL))
        return &tailExtension;
    if (is (CLAP_EXT_GUI))
        return &guiExtension;
    if (is (CLAP_EXT_TIMER_SUPPORT))
        return &timerExtension;
    // The current and the compatibility identifiers return the same table.
    if (is (CLAP_EXT_REMOTE_CONTROLS) || is (CLAP_EXT_REMOTE_CONTROLS_COMPAT))
        return &ClapRemoteControls::extension;
    if (is (CLAP_EXT_PRESET_LOAD) || is (CLAP_EXT_PRESET_LOAD_COMPAT))
        return &ClapPresetLoad::extension;
#if JUCE_LINUX || JUCE_BSD
    if (is (CLAP_EXT_POSIX_FD_SUPPORT))
        return &posixFdExtension;
#endif
    return nullptr;
}

} // namespace Braidmix::clapformat
