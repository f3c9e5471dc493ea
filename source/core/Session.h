#pragma once

#include "Axis.h"
#include "CCMapper.h"
#include "MidiPresetBank.h"
#include "ParameterTable.h"
#include "SequencerTrigger.h"
#include "SharedPresetName.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Braidmix
{

/** Six rows (slots) of 16 step values that the editor, the state code and the audio thread share. */
using StepValueRows = std::array<std::array<std::atomic<float>, numStepsMax>, numSlots>;

/**
    What is stored beyond the parameters' own values, and every way the stored state is written or
    replaced: the state document (host state, presets, the user default), the preset name, MIDI
    program changes and the MIDI CC map. Counts every change of it (stateRevision) and every
    replacement of all of it (stateGeneration).

    The step rows and view modes belong to the processor, which shares them with the audio thread
    and the editor; the session reads and replaces them through the references it is given.
*/
class Session
{
public:
    /** What a state replaces besides the parameters; all outlive the session. */
    struct Shared
    {
        StepValueRows& xStepValues;
        StepValueRows& yStepValues;
        std::array<int, numSlots>& viewModes;
        std::atomic<bool>& sequenceDataChanged;
        std::atomic<bool>& viewModesChanged;
    };

    Session (juce::AudioProcessorValueTreeState& parameters, const Shared& shared);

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
    template <typename Rows>
    void storeStepRows (const Rows& x, const Rows& y) noexcept;
    void changed() noexcept { stored.revision.fetch_add (1); }
    void replaced() noexcept
    {
        stored.stateGeneration.fetch_add (1);
        changed();
    }

    juce::AudioProcessorValueTreeState& parameters;
    Shared shared;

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
