#pragma once

#include "Axis.h"
#include "CCMapper.h"
#include "MidiPresetBank.h"
#include "ParameterTable.h"
#include "SequencerTrigger.h"
#include "SharedPresetName.h"
#include "StepRows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Braidmix
{

/** The step each slot's sequence of one axis plays, as the editor shows it. */
using CurrentSteps = std::array<std::atomic<int>, numSlots>;

struct ProcessorTestAccess;

/**
    What is stored beyond the parameters' own values, and every way the stored state is written or
    replaced: the state document (host state, presets, the user default), the preset name, MIDI
    program changes and the MIDI CC map. Counts every change of it (stateRevision) and every
    replacement of all of it (stateGeneration).

    It owns that state: the step rows (which the sequencers follow through StepRows), the steps the
    sequencers play (which the audio thread publishes here for the editor), the view modes and the
    flags the editor polls. The processor forwards to it; nobody else holds a reference into it.
*/
class Session
{
public:
    explicit Session (juce::AudioProcessorValueTreeState& parameters);

    /** Lists the processor's parameters in host order, for applying MIDI presets; after they exist. */
    void attach (juce::AudioProcessor& processor);

    //==============================================================================
    // The state document (root "Braidmix_Saved_Data"); presets and the user default leave out the
    // MIDI map and the instance's own settings (the view modes and the sequencer trigger).

    std::unique_ptr<juce::XmlElement> createDocument (bool withMidiMap, bool withViewModes) const;
    /** Anything but a "Braidmix_Saved_Data" root changes nothing and returns false. */
    bool applyDocument (const juce::XmlElement& xml, bool withMidiMap, bool withViewModes);
    /** JUCE's wrapped XML as a host stores it; false, logged, with nothing changed, when it holds no
        state document of ours. */
    bool applyHostState (const void* data, int sizeInBytes);

    /** The user default if there is one, otherwise the named preset. */
    void loadInitialPreset (const juce::String& name);
    bool savePreset (const juce::String& name);
    bool saveUserDefault();
    /** Every parameter to its default as a host gesture, every step to 0; the name stays. */
    void resetToDefaults();

    //==============================================================================
    // The step rows, the steps playing, and what the editor keeps here and polls

    const StepValueRows& stepValues (Axis axis) const noexcept { return steps.of (axis); }
    /** The rows with their revisions, for the sequencers' StepRows::Follower. */
    const StepRows& stepRows() const noexcept { return steps; }

    /** Step rows replaced as a whole (a preset, the host, a reset): peek, take and clear, or raise. */
    bool sequenceDataChanged() const noexcept { return editorFlags.sequenceDataChanged.load(); }
    bool takeSequenceDataChanged() noexcept { return editorFlags.sequenceDataChanged.exchange (false); }
    void markSequenceDataChanged() noexcept { editorFlags.sequenceDataChanged.store (true); }

    /** The step each sequence plays, as the audio thread last published it. */
    const CurrentSteps& currentSteps (Axis axis) const noexcept { return playingSteps[axis]; }
    /** Audio thread: stores only a step that moved, so a block without a step change writes nothing. */
    void showPlayingStep (Axis axis, size_t slot, int step) noexcept
    {
        auto& shown = playingSteps[axis][slot];
        if (shown.load (std::memory_order_relaxed) != step)
            shown.store (step);
    }
    /** Every sequence back at its first step, as in a new instance. */
    void clearPlayingSteps() noexcept;

    /** Each slot's view (0 pad, 1 X sequence, 2 Y sequence); message thread. */
    const std::array<int, numSlots>& viewModes() const noexcept { return editorFlags.viewModes; }
    /** View modes replaced elsewhere (the host, a preset load): peek, take and clear, or raise. */
    bool viewModesChanged() const noexcept { return editorFlags.viewModesChanged.load(); }
    bool takeViewModesChanged() noexcept { return editorFlags.viewModesChanged.exchange (false); }
    void markViewModesChanged() noexcept { editorFlags.viewModesChanged.store (true); }

    /** The randomizer's slot locks; kept while the editor is closed, part of no stored state. */
    const std::array<bool, numSlots>& randomizerSlotLocks() const noexcept { return editorFlags.randomizerSlotLocks; }
    void setRandomizerSlotLocks (const std::array<bool, numSlots>& locks) noexcept
    {
        editorFlags.randomizerSlotLocks = locks;
    }

    //==============================================================================
    // Single changes

    void setStepValue (Axis axis, size_t slot, size_t step, float value) noexcept;
    void applyViewMode (size_t slot, int mode) noexcept;
    /** What starts the sequencers: a setting of the instance, kept in the host state only, so a
        preset load leaves it. Any thread; the audio thread reads it once per block. */
    SequencerTrigger::Mode sequencerTrigger() const noexcept
    {
        return static_cast<SequencerTrigger::Mode> (stored.sequencerTrigger.load (std::memory_order_relaxed));
    }
    void setSequencerTrigger (SequencerTrigger::Mode mode) noexcept;
    juce::String presetName() const { return stored.presetName.get(); }
    void setPresetName (const juce::String& newName);

    /** High or Standard quality: the instance's own setting, kept in the host state only (presets
        leave it alone). Counts as a change of the state. */
    bool highQuality() const noexcept { return stored.highQuality.load(); }
    void setHighQuality (bool high) noexcept;

    juce::uint32 stateGeneration() const noexcept { return stored.stateGeneration.load(); }
    juce::uint32 stateRevision() const noexcept;

    //==============================================================================
    // MIDI program changes and presets

    /** Audio thread: applies the program's preset now, without parsing or allocating. */
    void applyProgram (int program) noexcept;
    /** A preset as the bank resolved it (audio thread or message thread). */
    void applyProgram (const MidiPresetBank::Program& preset) noexcept;
    /** Audio thread: keeps the program for the editor's timer. */
    void deferProgram (int program) noexcept;
    bool pendingProgramChange() const noexcept { return stored.pendingProgramChange.load(); }
    int pendingProgramNumber() const noexcept { return stored.pendingProgramNumber.load(); }
    /** Message thread: takes the deferred program change, if there is one, with its preset as the
        folder holds it now (a null snapshot for none). */
    std::optional<MidiPresetBank::Program> takePendingProgram();

    const juce::StringArray& midiPresetNames() const noexcept { return stored.midiPresets.getFileNames(); }
    void rescanMidiPresets() { stored.midiPresets.rescan(); }
    void startWatchingMidiPresets() { stored.midiPresets.startWatching(); }

    qrv::CCMapper& ccMapper() noexcept { return stored.ccMapper; }
    const qrv::CCMapper& ccMapper() const noexcept { return stored.ccMapper; }

private:
    friend struct ProcessorTestAccess;

    template <typename Rows>
    void storeStepRows (const Rows& rows) noexcept;
    void changed() noexcept { stored.revision.fetch_add (1); }
    void replaced() noexcept
    {
        stored.stateGeneration.fetch_add (1);
        changed();
    }

    juce::AudioProcessorValueTreeState& parameters;
    StepRows steps;
    PerAxis<CurrentSteps> playingSteps {};

    /** What the editor polls, and keeps here while it is closed. */
    struct EditorFlags
    {
        std::atomic<bool> sequenceDataChanged { false };
        std::array<int, numSlots> viewModes {};
        std::atomic<bool> viewModesChanged { false };
        std::array<bool, numSlots> randomizerSlotLocks {};
    } editorFlags;

    struct Stored
    {
        explicit Stored (juce::AudioProcessorValueTreeState& p) : midiPresets (p), ccMapper (p) {}

        // Before presetName: the name may point into the bank's names until the session is gone.
        MidiPresetBank midiPresets;
        SharedPresetName presetName { "INIT" };
        std::atomic<juce::uint32> stateGeneration { 0 }, revision { 0 };
        std::atomic<bool> pendingProgramChange { false };
        std::atomic<bool> highQuality { false };
        std::atomic<int> pendingProgramNumber { -1 };
        std::atomic<int> sequencerTrigger { (int) SequencerTrigger::Mode::host };
        qrv::CCMapper ccMapper;
    } stored;

    // The processor's parameters in host order, with their live values, for applying snapshots.
    std::vector<juce::RangedAudioParameter*> parameterList;
    std::vector<const std::atomic<float>*> parameterValues;

    JUCE_DECLARE_NON_COPYABLE (Session)
};

} // namespace Braidmix
