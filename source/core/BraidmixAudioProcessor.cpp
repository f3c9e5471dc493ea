#include "BraidmixAudioProcessor.h"

#include "EditorFactory.h"
#include "FactoryPresetSeeder.h"
#include "effects/EffectDspWrapper.h"
#include "PresetLibrary.h"

namespace Braidmix
{

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        for (int slot = 0; slot < numSlots; ++slot)
            for (int kind = 0; kind < numSlotParameters; ++kind)
            {
                const auto& spec = slotParameterTable[(size_t) kind];
                layout.add (createParameter (spec, slotParameterId ((SlotParameter) kind, slot),
                                             "FX " + juce::String (slot + 1) + " " + spec.name));
            }

        for (const auto& spec : globalParameterTable)
            layout.add (createParameter (spec, spec.idPrefix, spec.name));

        return layout;
    }

    /** Plays the host's play head shifted by a number of samples: the later pieces of a split block. */
    class OffsetPlayHead final : public juce::AudioPlayHead
    {
    public:
        OffsetPlayHead (juce::AudioPlayHead& hostPlayHead, juce::int64 offsetSamples)
            : host (hostPlayHead), offset (offsetSamples)
        {
        }

        juce::Optional<PositionInfo> getPosition() const override
        {
            auto position = host.getPosition();
            if (position.hasValue())
                if (const auto time = position->getTimeInSamples())
                    position->setTimeInSamples (*time + offset);
            return position;
        }

    private:
        juce::AudioPlayHead& host;
        juce::int64 offset;
    };
} // namespace

//==============================================================================
BraidmixAudioProcessor::BraidmixAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Braidmix", createParameterLayout()),
      frame (parameters.getRawParameterValue (globalParameterTable[inputAmp].idPrefix),
             parameters.getRawParameterValue (globalParameterTable[outputAmp].idPrefix),
             parameters.getRawParameterValue (globalParameterTable[dryWet].idPrefix), &hostModulation.dryWet)
{
    std::array<SlotParameterValues, numSlots> slotValues;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (int kind = 0; kind < numSlotParameters; ++kind)
            ids[(size_t) kind].add (slotParameterId ((SlotParameter) kind, slot));

        auto live = [&] (SlotParameter kind) { return parameters.getRawParameterValue (slotParameterId (kind, slot)); };

        auto& v = slotValues[(size_t) slot];
        v.type = live (effectType);
        v.bypass = live (bypass);
        for (auto axis : bothAxes)
        {
            const auto& kinds = axisParameterKinds[axis];
            auto& controls = v.axes[axis];
            controls.pad = live (kinds.control);
            controls.modulation = &hostModulation.control[axis][(size_t) slot];
            controls.sequence.active = live (kinds.sequenceActive);
            controls.sequence.divisions = live (kinds.sequenceDivisions);
            controls.sequence.steps = live (kinds.sequenceSteps);
            controls.sequence.direction = live (kinds.sequenceDirection);
        }
    }

    chain = std::make_unique<EffectChain> (slotValues);

    session.attach (*this);

    // Before the initial preset: a user's first instance starts on "Dubbed1" from the library.
    propertiesFile = FactoryPresetSeeder::prepareUserFolders();

    session.startWatchingMidiPresets();

    loadInitialPreset (PresetLibrary::initialPresetName);

    outputVisualiser.setBufferSize (256);
    outputVisualiser.setSamplesPerBlock (32);
    outputVisualiser.clear();
    // The scope starts its own 60 Hz repaint timer; it only draws inside an open editor, which
    // runs it while audio flows. Without one, nothing should wake up sixty times a second.
    outputVisualiser.setRepaintRate (0);
}

BraidmixAudioProcessor::~BraidmixAudioProcessor()
{
    if (propertiesFile != nullptr)
        propertiesFile->saveIfNeeded();
}

//==============================================================================
void BraidmixAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    prepareProcessing (sampleRate, maximumBlockSize);
    frame.startAtTargets();
}

void BraidmixAudioProcessor::prepareProcessing (double sampleRate, int maximumBlockSize)
{
    maximumBlockSize = std::max (1, maximumBlockSize);
    currentSampleRate = sampleRate;
    currentBlockSize = maximumBlockSize;
    tailSampleRate.store (sampleRate);

    chain->prepare (sampleRate, maximumBlockSize);
    noteTrigger.reset();

    const auto capacity = maximumBlockSize + blockMargin;
    frame.prepare (sampleRate, capacity, runningHighQuality ? latencyInHighQuality : 0);
    clearDisplays();
    preparedCapacity = capacity;
}

void BraidmixAudioProcessor::reset()
{
    chain->reset();
    noteTrigger.reset();
    frame.reset();
    clearDisplays();
}

void BraidmixAudioProcessor::clearDisplays() noexcept
{
    session.clearPlayingSteps();
    outputVisualiser.clear();
}

double BraidmixAudioProcessor::getTailLengthSeconds() const
{
    const auto rate = tailSampleRate.load();
    // Between notes the Gate trigger plays the pads of sequenced axes as well as their steps.
    const auto padsPlayToo = session.sequencerTrigger() == SequencerTrigger::Mode::gate;
    return chain->tailSeconds (session.stepRows(), effectsTempo.load(), rate, padsPlayToo)
           + OutputStage::tailSeconds (rate);
}

bool BraidmixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // One stereo input and one stereo output only: the dry copy and the DC blockers exist for two
    // channels, and some hosts offer layout-agnostic effects dozens of channels.
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void BraidmixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    if (preparedCapacity == 0)
    {
        buffer.clear(); // a host that never prepared us gets silence, not garbage
        return;
    }

    auto* playHead = getPlayHead();
    const auto total = buffer.getNumSamples();
    // Once per block, so a block that is split plays one trigger throughout.
    const auto trigger = session.sequencerTrigger();

    if (total <= preparedCapacity)
    {
        processChunk (buffer, midi, playHead, 0, total, trigger);
        return;
    }

    // The host promised blocks of at most the prepared size; a longer one runs in pieces that fit,
    // each seeing the play head moved to its own first sample.
    for (int start = 0; start < total; start += preparedCapacity)
    {
        const auto n = std::min (preparedCapacity, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);

        if (playHead != nullptr && start > 0)
        {
            OffsetPlayHead shifted (*playHead, start);
            processChunk (piece, midi, &shifted, start, total, trigger);
        }
        else
        {
            processChunk (piece, midi, playHead, start, total, trigger);
        }
    }
}

void BraidmixAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                           juce::AudioPlayHead* playHead, int first, int blockLength,
                                           SequencerTrigger::Mode trigger)
{
    const auto n = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    // The dry copy and the DC blockers hold two channels; the layout check admits no more.
    const auto numChannels = std::min (numOutputs, 2);

    for (auto c = numInputs; c < numOutputs; ++c)
        buffer.clear (c, 0, n);

    // One NaN or infinity from the host would poison every filter, delay line and smoother in the
    // chain until the next preset load: such samples enter as silence. Finite input is untouched.
    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    frame.takeDryAndApplyInputGain (buffer, numChannels, n);

    if (first == 0)
    {
        int lastProgram = -1;
        for (const auto metadata : midi)
        {
            const auto* data = metadata.data;
            if (metadata.numBytes >= 2 && (data[0] & 0xF0) == 0xC0)
                lastProgram = data[1];
        }
        if (lastProgram >= 0)
            handleProgramChange (lastProgram);

        session.ccMapper().processMidi (midi, parameters);
    }

    effectsTempo.store (effectTempo (playHead), std::memory_order_relaxed);
    noteTrigger.beginPiece (trigger, midi, first, n, blockLength, readHostTempo (playHead));

    // Publish where the sequencers stood at the end of the previous block.
    for (int slot = 0; slot < numSlots; ++slot)
        for (auto axis : bothAxes)
            session.showPlayingStep (axis, (size_t) slot, chain->getSlot (slot).getSequencer (axis).getCurrentStep());

    // Each slot's sequencers take the rows written before the slot runs, and only rows that changed.
    const auto& rows = session.stepRows();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& slotObject = chain->getSlot (slot);
        for (auto axis : bothAxes)
            stepFollower.follow (rows, axis, (size_t) slot, slotObject.getSequencer (axis));
        chain->processSlot (slot, buffer, playHead, noteTrigger);
    }
    noteTrigger.endPiece();

    frame.mixOutput (buffer, numChannels, n);

    outputVisualiser.pushBuffer (buffer);
    blocksProcessed.fetch_add (1, std::memory_order_relaxed);
}

void BraidmixAudioProcessor::handleProgramChange (int program)
{
    if (getActiveEditor() != nullptr)
    {
        session.deferProgram (program);
        return;
    }

    const ScopedSuspension suspended (*this);
    session.applyProgram (program);
}

//==============================================================================
juce::AudioProcessorEditor* BraidmixAudioProcessor::createEditor()
{
    return createBraidmixEditor (*this);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> BraidmixAudioProcessor::createStateXml (bool withMidiMap, bool withViewModes)
{
    return session.createDocument (withMidiMap, withViewModes);
}

bool BraidmixAudioProcessor::applyStateXml (const juce::XmlElement& xml, bool withMidiMap, bool withViewModes)
{
    const auto applied = session.applyDocument (xml, withMidiMap, withViewModes);
    applyQuality(); // a host state carries the quality; a preset leaves it as it is
    return applied;
}

void BraidmixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createStateXml (true, true), destData);
}

void BraidmixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    applyHostState (data, sizeInBytes);
}

bool BraidmixAudioProcessor::applyHostState (const void* data, int sizeInBytes)
{
    const auto applied = session.applyHostState (data, sizeInBytes);
    applyQuality();
    return applied;
}

void BraidmixAudioProcessor::setHighQuality (bool high)
{
    session.setHighQuality (high);
    applyQuality();
}

void BraidmixAudioProcessor::applyQuality()
{
    const auto high = session.highQuality();
    if (high == runningHighQuality)
        return;

    {
        const ScopedSuspension suspended (*this);
        runningHighQuality = high;
        chain->setHighQuality (high);
        if (preparedCapacity > 0)
            prepareProcessing (currentSampleRate, currentBlockSize); // the shapers' other form, the delays; the gains go on as they were
    }

    setLatencySamples (high ? latencyInHighQuality : 0);
}

//==============================================================================
juce::File BraidmixAudioProcessor::presetFileFor (const juce::String& name) const
{
    return PresetLibrary::presetFileFor (name);
}

juce::File BraidmixAudioProcessor::presetFolder() const { return PresetLibrary::presetFolder(); }

void BraidmixAudioProcessor::loadInitialPreset (const juce::String& name)
{
    session.loadInitialPreset (name);
}

void BraidmixAudioProcessor::loadPresetFile (const juce::File& file)
{
    if (const auto xml = PresetLibrary::readDocument (file))
        loadPresetDocument (*xml);
}

void BraidmixAudioProcessor::loadPresetDocument (const juce::XmlElement& document)
{
    const ScopedSuspension suspended (*this);
    session.applyDocument (document, false, false);
    // Clears delay lines and reverb tails; the gains glide from the last preset's levels.
    prepareProcessing (currentSampleRate, currentBlockSize);
    returnViewsToPad();
}

bool BraidmixAudioProcessor::savePreset (const juce::String& name)
{
    return session.savePreset (name);
}

bool BraidmixAudioProcessor::saveUserDefault()
{
    const ScopedSuspension suspended (*this);
    return session.saveUserDefault();
}

void BraidmixAudioProcessor::resetToDefaults()
{
    const ScopedSuspension suspended (*this);
    session.resetToDefaults();
}

void BraidmixAudioProcessor::applyPendingProgramChange()
{
    const auto preset = session.takePendingProgram();
    if (! preset.has_value())
        return;

    const ScopedSuspension suspended (*this);
    if (preset->snapshot != nullptr)
    {
        session.applyProgram (*preset);
        prepareProcessing (currentSampleRate, currentBlockSize);
        returnViewsToPad();
    }
}

//==============================================================================
void BraidmixAudioProcessor::returnViewsToPad() noexcept
{
    applyViewModes ({}); // each view that leaves its sequence counts as a change of the state
    session.markViewModesChanged();
}

void BraidmixAudioProcessor::applyViewModes (const std::array<int, numSlots>& modes) noexcept
{
    for (size_t slot = 0; slot < modes.size(); ++slot)
        applyViewMode (slot, modes[slot]);
}

const juce::StringArray& BraidmixAudioProcessor::slotParameterIds (SlotParameter kind) const noexcept
{
    return ids[(size_t) kind];
}

BraidmixAudioProcessor::AxisParameterIds BraidmixAudioProcessor::parameterIds (Axis axis) const noexcept
{
    const auto& kinds = axisParameterKinds[axis];
    return { slotParameterIds (kinds.control), slotParameterIds (kinds.sequenceActive),
             slotParameterIds (kinds.sequenceDivisions), slotParameterIds (kinds.sequenceSteps),
             slotParameterIds (kinds.sequenceDirection) };
}

//==============================================================================
juce::RangedAudioParameter* BraidmixAudioProcessor::getXParameter (int slot) const
{
    return parameters.getParameter (slotParameterId (xControl, slot));
}

juce::RangedAudioParameter* BraidmixAudioProcessor::getTypeParameter (int slot) const
{
    return parameters.getParameter (slotParameterId (effectType, slot));
}

} // namespace Braidmix
