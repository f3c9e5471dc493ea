#pragma once

#include "Axis.h"
#include "CCMapper.h"
#include "effects/dsp/DcBlocker.h"
#include "EffectChain.h"
#include "MidiPresetBank.h"
#include "ParameterModulation.h"
#include "ParameterTable.h"
#include "SharedPresetName.h"
#include "StateSnapshot.h"
#include "effects/EffectCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <memory>

namespace Braidmix
{

/** Six rows (slots) of 16 step values that the editor, the state code and the audio thread share. */
using StepValueRows = std::array<std::array<std::atomic<float>, numStepsMax>, numSlots>;

/** One gain stage of the frame around the chain: live parameter, linear 60 ms ramp, ramp buffer. */
struct RampStage
{
    const std::atomic<float>* value = nullptr;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother;
    juce::AudioBuffer<float> ramp;

    void fill (float target, int n, bool clampToUnit) noexcept;
};

class BraidmixAudioProcessor final : public juce::AudioProcessor
{
public:
    BraidmixAudioProcessor();
    ~BraidmixAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Braidmix"; }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** For an offline render that starts at its final settings: after prepareToPlay, the input gain,
        output gain and dry/wet mix stand at their parameters' values instead of gliding there over
        60 ms from where they were. A host never calls it, so a plug-in glides as it always has. */
    void settleGainStages() noexcept;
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
    juce::RangedAudioParameter* getXParameter (int slot) const;
    juce::RangedAudioParameter* getYParameter (int slot) const;
    juce::RangedAudioParameter* getTypeParameter (int slot) const;
    const std::atomic<float>* getTypeValue (int slot) const;

    EffectChain& getChain() noexcept { return *chain; }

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
    /** Writes the current state as the named preset. A name that is not a safe file name
        (PresetLibrary::isSafePresetName) is refused: nothing is written and nothing changes. */
    bool savePreset (const juce::String& name);
    bool saveUserDefault();
    /** Every parameter to its default as a host gesture, every step to 0; the name stays. */
    void resetToDefaults();
    /** Editor timer: applies a program change that arrived while the editor was open. */
    void applyPendingProgramChange();

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    juce::StringArray xControlIds, yControlIds, effectTypeIds, bypassIds, xSequenceActiveIds, xSequenceDivisionsIds,
        xSequenceStepsIds, xSequenceDirectionIds, ySequenceActiveIds, ySequenceDivisionsIds, ySequenceStepsIds,
        ySequenceDirectionIds;

    std::array<const std::atomic<float>*, numSlots> xDivisionsValues {}, xStepsValues {}, xDirectionValues {},
        yDivisionsValues {}, yStepsValues {}, yDirectionValues {};

private:
    RampStage inputStage, outputStage, mixStage;

public:
    juce::AudioBuffer<float> dryBuffer;

private:
    std::unique_ptr<EffectChain> chain;

public:
    StepValueRows xStepValues, yStepValues;

private:
    std::array<dsp::DcBlocker, 2> dcBlockers;

public:
    std::array<std::atomic<int>, numSlots> xCurrentStep {}, yCurrentStep {};

    //==============================================================================
    // The X and Y twins above, by axis: the editor's way in.
    StepValueRows& stepValues (Axis axis) noexcept { return ofAxis (axis, xStepValues, yStepValues); }
    const std::array<std::atomic<int>, numSlots>& currentSteps (Axis axis) const noexcept
    {
        return ofAxis (axis, xCurrentStep, yCurrentStep);
    }

    /** The parameter IDs of one axis of every slot. */
    struct AxisParameterIds
    {
        const juce::StringArray &control, &sequenceActive, &sequenceDivisions, &sequenceSteps, &sequenceDirection;
    };
    AxisParameterIds parameterIds (Axis axis) const noexcept
    {
        if (axis == Axis::x)
            return { xControlIds, xSequenceActiveIds, xSequenceDivisionsIds, xSequenceStepsIds, xSequenceDirectionIds };
        return { yControlIds, ySequenceActiveIds, ySequenceDivisionsIds, ySequenceStepsIds, ySequenceDirectionIds };
    }

private:
    // Before presetName: the name may point into the bank's names until the processor is gone.
    MidiPresetBank midiPresets { parameters };

public:
    SharedPresetName presetName { "INIT" };
    /** Advances whenever the whole state is replaced (a preset, the host, a program change) or
        stored as a preset: the editor takes the sound at that moment as the preset's own. */
    std::atomic<juce::uint32> stateGeneration { 0 };
    /** Counts processed blocks, so the editor can tell whether audio runs (and the scope moves). */
    std::atomic<juce::uint32> processedBlocks { 0 };
    std::atomic<bool> pendingProgramChange { false };
    std::atomic<int> pendingProgramNumber { -1 };
    /** Message thread: the files of the MIDI preset folder as last scanned, in program order. */
    const juce::StringArray& midiPresetNames() const noexcept { return midiPresets.getFileNames(); }
    /** Message thread: reads the MIDI preset folder's changes now rather than at the next scan. */
    void rescanMidiPresets() { midiPresets.rescan(); }
    qrv::CCMapper ccMapper { parameters };
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    std::atomic<bool> sequenceDataChanged { false };
    /** Non-destructive offsets from a host that modulates parameters (the CLAP plug-in). */
    ParameterModulation modulation;
    std::array<int, numSlots> viewModes {};
    std::atomic<bool> viewModesChanged { false };
    std::array<bool, numSlots> randomizerSlotLocks {};
    juce::AudioVisualiserComponent outputVisualiser { 1 };
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;
    std::unique_ptr<juce::PropertiesFile> propertiesFile;

private:
    /** Everything processBlock does, for a block that fits the prepared buffers. */
    void processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead,
                       bool handleMidi);

    /** A MIDI program change of the block; presets selected by program number arrive here. */
    void handleProgramChange (int program);

    /** A MIDI preset as the bank resolved it, applied without parsing or allocating (audio thread
        or message thread). */
    void applyMidiPreset (const MidiPresetBank::Program& preset) noexcept;

    /** The scope and the playing steps the editor shows, back to a new instance's. */
    void clearDisplays() noexcept;

    int preparedCapacity = 0;
    /** For the tail, which a host may ask for on any thread: the tempo the tempo effects last
        played at, and the prepared sample rate. */
    std::atomic<double> effectsTempo { 120.0 };
    std::atomic<double> tailSampleRate { 44100.0 };

    // The processor's parameters in host order, with their live values, for applying snapshots.
    std::vector<juce::RangedAudioParameter*> parameterList;
    std::vector<const std::atomic<float>*> parameterValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BraidmixAudioProcessor)
};

} // namespace Braidmix
