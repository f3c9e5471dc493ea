#pragma once

#include "Axis.h"
#include "EffectChain.h"
#include "OutputStage.h"
#include "ParameterModulation.h"
#include "ParameterTable.h"
#include "Session.h"
#include "effects/EffectCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <memory>

namespace Braidmix
{

struct ProcessorTestAccess;

class BraidmixAudioProcessor final : public juce::AudioProcessor
{
public:
    BraidmixAudioProcessor();
    ~BraidmixAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Braidmix"; }

    /** Prepares every slot, sequencer, ramp and buffer. The first block after it plays the input
        gain, output gain and mix at their parameters' values (a session opens at its saved levels);
        changes after that glide over 60 ms. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    /** Clears what prepareToPlay clears (every effect's memory, the sequencers' positions, the DC
        blockers, the gain ramps, the scope) without allocating, so a host may call it on the audio
        thread while processing is stopped. Parameters, steps and the rest of the state stay. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** How long the current settings can keep sounding after the input stops: the chain's slots
        one after the other, then the DC blocker; infinite when a feedback loop can ring for ever.
        Follows the chain, X and Y, the sequences and the host's tempo; any thread. */
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // Presets live in the plug-in's own folder, not in the host's program list.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // A named program: the host's single-entry program list must not carry an empty name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Parameters: the 75 of the layout, found by slot and kind.

    juce::AudioProcessorValueTreeState& parameterState() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& parameterState() const noexcept { return parameters; }

    juce::RangedAudioParameter* getXParameter (int slot) const;
    juce::RangedAudioParameter* getTypeParameter (int slot) const;

    /** The IDs of one kind of slot parameter, index = slot. */
    const juce::StringArray& slotParameterIds (SlotParameter kind) const noexcept;

    /** The parameter IDs of one axis of every slot. */
    struct AxisParameterIds
    {
        const juce::StringArray &control, &sequenceActive, &sequenceDivisions, &sequenceSteps, &sequenceDirection;
    };
    AxisParameterIds parameterIds (Axis axis) const noexcept;

    /** Non-destructive offsets from a host that modulates parameters (the CLAP plug-in). */
    ParameterModulation& modulation() noexcept { return hostModulation; }

    //==============================================================================
    // Step sequences: the session owns the rows; the sequencers copy a row only when it changed.

    const StepValueRows& stepValues (Axis axis) const noexcept { return session.stepValues (axis); }
    /** Any thread; a value that differs counts as a change of the state. The sequencer plays it
        from the next slot it processes. */
    void setStepValue (Axis axis, size_t slot, size_t step, float value) noexcept
    {
        session.setStepValue (axis, slot, step, value);
    }
    /** Where each sequence stood at the start of the last block. */
    const CurrentSteps& currentSteps (Axis axis) const noexcept { return session.currentSteps (axis); }

    /** Step rows replaced elsewhere (a preset, the host, a reset): peek, or take and clear. */
    bool sequenceDataChanged() const noexcept { return session.sequenceDataChanged(); }
    bool takeSequenceDataChanged() noexcept { return session.takeSequenceDataChanged(); }

    //==============================================================================
    // What the editor keeps here while it is closed.

    /** Each slot's view (0 pad, 1 X sequence, 2 Y sequence), stored with the host's state. */
    const std::array<int, numSlots>& viewModes() const noexcept { return session.viewModes(); }
    /** The editor's own choice: the state changes, the editor is not told. */
    void applyViewMode (size_t slot, int mode) noexcept { session.applyViewMode (slot, mode); }
    void applyViewModes (const std::array<int, numSlots>& modes) noexcept;
    /** View modes replaced elsewhere (the host, a preset load): peek, or take and clear. */
    bool viewModesChanged() const noexcept { return session.viewModesChanged(); }
    bool takeViewModesChanged() noexcept { return session.takeViewModesChanged(); }

    /** What starts the sequencers (the host, every note, or held notes); saved with the host's
        state, kept by preset loads. A change counts as a change of the state; any thread. */
    SequencerTrigger::Mode sequencerTrigger() const noexcept { return session.sequencerTrigger(); }
    void setSequencerTrigger (SequencerTrigger::Mode mode) noexcept { session.setSequencerTrigger (mode); }

    /** The randomizer's slot locks; not part of any stored state. */
    const std::array<bool, numSlots>& randomizerSlotLocks() const noexcept { return session.randomizerSlotLocks(); }
    void setRandomizerSlotLocks (const std::array<bool, numSlots>& locks) noexcept
    {
        session.setRandomizerSlotLocks (locks);
    }

    juce::AudioVisualiserComponent& scope() noexcept { return outputVisualiser; }
    /** Counts processed blocks, so the editor can tell whether audio runs (and the scope moves). */
    juce::uint32 processedBlocks() const noexcept { return blocksProcessed.load (std::memory_order_relaxed); }
    /** The preferences file, or nullptr where none could be opened. */
    juce::PropertiesFile* preferences() const noexcept { return propertiesFile.get(); }

    //==============================================================================
    // Host state and presets: one document (root "Braidmix_Saved_Data"); presets and the user
    // default leave out the MIDI map and the view modes.

    /** The current state as a new document, owned by the caller. */
    std::unique_ptr<juce::XmlElement> createStateXml (bool withMidiMap, bool withViewModes);
    /** Applies a state document; anything but a "Braidmix_Saved_Data" root changes nothing and
        returns false. */
    bool applyStateXml (const juce::XmlElement& xml, bool withMidiMap, bool withViewModes);
    /** The host's state bytes (JUCE's wrapped XML), as setStateInformation takes them; false, with
        nothing changed, when they hold no state document of ours. */
    bool applyHostState (const void* data, int sizeInBytes);

    /** Start-up: the user default if there is one, otherwise the named preset; no suspension. */
    void loadInitialPreset (const juce::String& name);
    juce::File presetFileFor (const juce::String& name) const;
    juce::File presetFolder() const;
    /** Loads a preset with processing suspended, prepares again and returns every view to the pad. */
    void loadPresetFile (const juce::File& file);
    /** A preset document applied as the presets menu does: with processing suspended, the state
        without the MIDI map, a fresh prepareToPlay (delay lines and reverb tails cleared) and every
        view back on the pad. The CLAP preset-load extension and the host preset files come here too. */
    void loadPresetDocument (const juce::XmlElement& document);
    /** Writes the current state as the named preset. A name that is not a safe file name
        (PresetLibrary::isSafePresetName) is refused: nothing is written and nothing changes. The
        sound plays on (see ScopedSuspension). */
    bool savePreset (const juce::String& name);
    /** Writes the current state as the user default; the sound plays on, as for savePreset. */
    bool saveUserDefault();
    /** Every parameter to its default as a host gesture, every step to 0; the name stays. */
    void resetToDefaults();

    /** Quality of this instance: Standard (false), the exact sound at the host's rate, or High
        (true), where the shapers run oversampled and the whole output, dry included, comes
        latencyInHighQuality samples late, as the host is told. New instances start in Standard;
        the host state keeps it, presets do not. */
    bool highQuality() const noexcept { return session.highQuality(); }
    /** Message thread: switches with processing suspended and prepares again (as a preset load
        does), then reports the new latency to the host. */
    void setHighQuality (bool high);
    static constexpr int latencyInHighQuality = EffectChain::highQualityLatency;

    juce::String presetName() const { return session.presetName(); }
    /** Not for the audio thread. */
    void setPresetName (const juce::String& name) { session.setPresetName (name); }

    /** Advances whenever the whole state is replaced (a preset, the host, a program change) or
        stored as a preset: the editor takes the sound at that moment as the preset's own. */
    juce::uint32 stateGeneration() const noexcept { return session.stateGeneration(); }
    /** Advances whenever anything stored beyond the parameters changes: a step, a view mode, the
        MIDI map, the preset name, or the whole state. Hosts hear of such changes through no
        parameter event; any thread. */
    juce::uint32 stateRevision() const noexcept { return session.stateRevision(); }

    /** A MIDI program change that arrived while the editor was open, waiting for its timer. */
    bool pendingProgramChange() const noexcept { return session.pendingProgramChange(); }
    /** Editor timer: applies a program change that arrived while the editor was open. */
    void applyPendingProgramChange();

    /** The MIDI CC map: learning, binding and its files. */
    qrv::CCMapper& ccMapper() noexcept { return session.ccMapper(); }
    const qrv::CCMapper& ccMapper() const noexcept { return session.ccMapper(); }

private:
    friend struct ProcessorTestAccess;

    /**
        The one rule for the audio thread around changes of the state: the operations that a
        user starts to replace the sound as a whole, and the user-default save, hold a
        ScopedSuspension from before their first write to after their last, the re-prepare
        included. These are a preset load, a MIDI program change (on the audio thread without an
        editor, from the editor's timer with one), a reset to defaults, a change of quality and the
        user-default save. The host plays silence meanwhile instead of a
        half-replaced sound, and the first block after a load finds every parameter, step row and
        delay line new.

        Nothing else suspends:
        - A host's own state (setStateInformation, applyStateXml) goes in without a pause, as hosts
          have always had it (a change of quality it carries suspends for itself), and so does the
          start-up preset, which comes before any block.
        - Saving a preset or reading the state reads parameters and steps through atomics and the
          rest from what the message thread owns.
        - A single change (a step, a parameter, a view mode, the trigger, the MIDI map) is atomic
          and reaches the audio thread at its next block or slot.

        Suspensions nest (a load that changes the quality suspends once); processing resumes when
        the outermost one ends.
    */
    class ScopedSuspension
    {
    public:
        explicit ScopedSuspension (BraidmixAudioProcessor& p) : processor (p)
        {
            if (processor.suspensionDepth++ == 0)
                processor.suspendProcessing (true);
        }
        ~ScopedSuspension()
        {
            if (--processor.suspensionDepth == 0)
                processor.suspendProcessing (false);
        }

    private:
        BraidmixAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ScopedSuspension)
    };

    /** What prepareToPlay does but the start at the parameters' levels: a preset load prepares
        again this way, so its gains glide from the levels that played before it. */
    void prepareProcessing (double sampleRate, int maximumBlockSize);

    /** Everything processBlock does, for a piece of the host's block that fits the prepared
        buffers: samples [first, first + n) of a block of blockLength samples. Program changes and
        controllers are handled with the first piece, notes in the piece they fall in. */
    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                       int first, int blockLength, SequencerTrigger::Mode trigger);

    /** Brings the chain, the dry delay and the reported latency to the session's quality. */
    void applyQuality();

    /** A MIDI program change of the block; presets selected by program number arrive here. */
    void handleProgramChange (int program);

    /** The scope and the playing steps the editor shows, back to a new instance's. */
    void clearDisplays() noexcept;

    /** After a preset or program replaced the sound: every slot shows its pad again. */
    void returnViewsToPad() noexcept;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    /** The IDs of each kind of slot parameter, index = kind, then slot. */
    std::array<juce::StringArray, numSlotParameters> ids;

    ParameterModulation hostModulation;
    OutputStage frame;
    std::unique_ptr<EffectChain> chain;
    /** The notes that start the sequencers, and the clock they start; audio thread only. */
    SequencerTrigger noteTrigger;

    /** The stored state beyond the parameters' values, its ways in and out, and what the editor
        polls. */
    Session session { parameters };
    /** Which revision of each step row the sequencers hold; audio thread only. */
    StepRows::Follower stepFollower;
    /** How many ScopedSuspensions are open. */
    std::atomic<int> suspensionDepth { 0 };

    juce::SharedResourcePointer<EffectCatalogue> catalogue;

    juce::AudioVisualiserComponent outputVisualiser { 1 };
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

    std::atomic<juce::uint32> blocksProcessed { 0 };
    int preparedCapacity = 0;
    bool runningHighQuality = false; // what the chain was last set to; message thread
    /** For the tail, which a host may ask for on any thread: the tempo the tempo effects last
        played at, and the prepared sample rate. */
    std::atomic<double> effectsTempo { 120.0 };
    std::atomic<double> tailSampleRate { 44100.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BraidmixAudioProcessor)
};

} // namespace Braidmix
