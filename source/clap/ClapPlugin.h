#pragma once

#include "ClapAbi.h"
#include "ClapHostMainLoop.h"
#include "ClapOutgoingEvents.h"
#include "ClapParameterMap.h"
#include "ClapPlayHead.h"

#include <memory>

namespace Braidmix::clapformat
{

class ClapEditorHost;

/**
    One Braidmix instance as a CLAP plug-in: the C entry points of the plug-in and its extensions,
    adapted to BraidmixAudioProcessor.

    Processing follows the VST3 path: parameter values from the host go through
    setValueNotifyingHost, MIDI reaches processBlock in its MidiBuffer, the transport becomes the
    play head. The block is split wherever a parameter value, a modulation amount or the transport
    changes, so each applies at its own sample.
*/
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    explicit ClapPlugin (const clap_host_t& host);
    ~ClapPlugin() override;

    const clap_plugin_t* clapPlugin() const noexcept { return &plugin; }

    static const clap_plugin_descriptor_t descriptor;

    // Preset loading (ClapPresetLoad.cpp), main thread.
    static ClapPlugin& of (const clap_plugin_t* p) { return self (p); }
    const clap_host_t& clapHost() const noexcept { return host; }
    /** Loads a preset document as the plug-in's own preset menu does, and tells the host its
        values and project changed. False, changing nothing, before init() has made the processor. */
    bool loadPreset (const juce::XmlElement& document);

private:
    static ClapPlugin& self (const clap_plugin_t* p) { return *static_cast<ClapPlugin*> (p->plugin_data); }
    /** True once init() has built everything the extensions answer from; before that (and while
        init() registers with the host) they answer as an empty plug-in would. */
    static bool ready (const clap_plugin_t* p) { return self (p).editorHost != nullptr; }
    static const void* getExtension (const clap_plugin_t*, const char* id);

    // Plug-in life cycle
    bool init();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t& process);

    // Events
    void processRange (float* const* channels, uint32_t start, uint32_t end, const clap_input_events_t* in,
                       uint32_t numEvents, uint32_t numFrames);
    /** Applies one parameter, modulation or transport event; true if it was one of those. */
    bool applyEvent (const clap_event_header_t& event);
    void applyParameterValue (int index, double value);
    void pushOutgoing (const clap_output_events_t* out);
    void requestFlushIfIdle();

    // Parameters and state
    void flush (const clap_input_events_t* in, const clap_output_events_t* out);
    bool valueToText (clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double* value) const;
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);

    /** Main thread, from the timer: tells the host its project changed when the state beyond the
        parameters did (steps, MIDI map, view modes, preset name, whole-state replacements), which
        it hears of through no parameter event. */
    void watchNonParameterState();
    /** The tail in samples at the active sample rate; UINT32_MAX for one without end. */
    uint32_t tailSamples() const;
    /** Main thread, from the timer: tells the host when the tail changed (the chain or the tempo). */
    void watchTail();

    // juce::AudioProcessorListener: the plug-in's own changes, to be told to the host.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    /** A new latency (the quality switched): the host asks for it again after a restart, or at once
        while the plug-in is not active. */
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;

    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_note_ports_t notePortsExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_tail_t tailExtension;
    static const clap_plugin_gui_t guiExtension;
    static const clap_plugin_timer_support_t timerExtension;
    static const clap_plugin_posix_fd_support_t posixFdExtension;

    const clap_host_t& host;
    clap_plugin_t plugin {};
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_state_t* hostState = nullptr;
    const clap_host_tail_t* hostTail = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;

    // JUCE lives as long as the last instance: first member, destroyed last.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLifetime;
    std::unique_ptr<ClapHostMainLoop> mainLoop;
    std::unique_ptr<BraidmixAudioProcessor> processor;
    std::unique_ptr<ClapParameterMap> parameterMap;
    std::unique_ptr<ClapEditorHost> editorHost;

    ClapPlayHead playHead;
    ClapOutgoingEvents outgoing;
    juce::MidiBuffer midi;
    /** How many MIDI events one piece takes; the buffer holds that many without allocating. */
    static constexpr int maxMidiEventsPerPiece = 1024;
    /** Stands in for buses the host leaves out, so processing always has two channels. */
    juce::AudioBuffer<float> spareChannels;
    double sampleRate = 44100.0;
    uint32_t maxFramesCount = 0;
    bool active = false;
    juce::uint32 toldStateRevision = 0;
    uint32_t toldTailSamples = 0;
    int toldLatency = 0;
    int timerTicks = 0;
    /** The state is looked at every this many timer ticks (about 8 times a second). */
    static constexpr int ticksPerStateCheck = 8;

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};

} // namespace Braidmix::clapformat
