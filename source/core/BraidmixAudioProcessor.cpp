#include "BraidmixAudioProcessor.h"

#include "EditorFactory.h"
#include "FactoryPresetSeeder.h"
#include "PreferencesFile.h"
#include "PresetDocumentLoad.h"
#include "effects/dsp/EqualPowerMix.h"
#include "effects/EffectDspWrapper.h"
#include "PresetLibrary.h"

namespace Braidmix
{

namespace
{
    /** Gain of a decibel value, in single precision; -100 dB and below is silence. */
    float decibelsToGain (float dB) noexcept
    {
        return dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f;
    }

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

void RampStage::fill (float target, int n, bool clampToUnit) noexcept
{
    smoother.setTargetValue (target);
    auto* out = ramp.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        const auto v = smoother.getNextValue();
        out[i] = clampToUnit ? juce::jlimit (0.0f, 1.0f, v) : v;
    }
}

//==============================================================================
BraidmixAudioProcessor::BraidmixAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Braidmix", createParameterLayout())
{
    for (auto* stage : { &inputStage, &outputStage, &mixStage })
        stage->smoother.setCurrentAndTargetValue (1.0f);

    for (auto& row : xStepValues)
        for (auto& v : row)
            v.store (0.0f);
    for (auto& row : yStepValues)
        for (auto& v : row)
            v.store (0.0f);

    std::array<SlotParameterValues, numSlots> slotValues;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        juce::StringArray* idLists[numSlotParameters] = { &xControlIds, &yControlIds, &effectTypeIds, &bypassIds,
                                                          &xSequenceActiveIds, &xSequenceDivisionsIds,
                                                          &xSequenceStepsIds, &xSequenceDirectionIds,
                                                          &ySequenceActiveIds, &ySequenceDivisionsIds,
                                                          &ySequenceStepsIds, &ySequenceDirectionIds };
        for (int kind = 0; kind < numSlotParameters; ++kind)
            idLists[kind]->add (slotParameterId ((SlotParameter) kind, slot));

        auto live = [&] (SlotParameter kind) { return parameters.getRawParameterValue (slotParameterId (kind, slot)); };

        auto& v = slotValues[(size_t) slot];
        v.x = live (xControl);
        v.y = live (yControl);
        v.type = live (effectType);
        v.bypass = live (bypass);
        v.xModulation = &modulation.x[(size_t) slot];
        v.yModulation = &modulation.y[(size_t) slot];
        v.xSequence = { live (xSequenceActive), live (xSequenceDivisions), live (xSequenceSteps),
                        live (xSequenceDirection) };
        v.ySequence = { live (ySequenceActive), live (ySequenceDivisions), live (ySequenceSteps),
                        live (ySequenceDirection) };

        xDivisionsValues[(size_t) slot] = v.xSequence.divisions;
        xStepsValues[(size_t) slot] = v.xSequence.steps;
        xDirectionValues[(size_t) slot] = v.xSequence.direction;
        yDivisionsValues[(size_t) slot] = v.ySequence.divisions;
        yStepsValues[(size_t) slot] = v.ySequence.steps;
        yDirectionValues[(size_t) slot] = v.ySequence.direction;

        viewModes[(size_t) slot] = 0;
        randomizerSlotLocks[(size_t) slot] = false;
    }

    inputStage.value = parameters.getRawParameterValue (globalParameterTable[inputAmp].idPrefix);
    outputStage.value = parameters.getRawParameterValue (globalParameterTable[outputAmp].idPrefix);
    mixStage.value = parameters.getRawParameterValue (globalParameterTable[dryWet].idPrefix);

    chain = std::make_unique<EffectChain> (slotValues);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        xCurrentStep[(size_t) slot].store (0);
        yCurrentStep[(size_t) slot].store (0);
    }

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            parameterList.push_back (ranged);
            parameterValues.push_back (parameters.getRawParameterValue (ranged->paramID));
        }

    // Before the initial preset: a user's first instance starts on "Dubbed1" from the library.
    propertiesFile = FactoryPresetSeeder::prepareUserFolders();

    midiPresets.startWatching();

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
    maximumBlockSize = std::max (1, maximumBlockSize);
    currentSampleRate = sampleRate;
    currentBlockSize = maximumBlockSize;
    tailSampleRate.store (sampleRate);

    chain->prepare (sampleRate, maximumBlockSize);

    for (auto& dc : dcBlockers)
        dc.prepare (sampleRate);

    const auto capacity = maximumBlockSize + blockMargin;
    const auto rampLength = static_cast<int> (std::floor (sampleRate * 0.06)); // the 60 ms glides
    for (auto* stage : { &mixStage, &inputStage, &outputStage })
    {
        stage->smoother.reset (rampLength); // jumps to the target, stops any ramp
        stage->ramp.setSize (1, capacity);
    }

    dryBuffer.setSize (2, capacity);
    clearDisplays();
    preparedCapacity = capacity;
}

void BraidmixAudioProcessor::reset()
{
    chain->reset();

    for (auto& dc : dcBlockers)
        dc.clear();

    for (auto* stage : { &mixStage, &inputStage, &outputStage })
        stage->smoother.setCurrentAndTargetValue (stage->smoother.getTargetValue()); // stops any ramp

    clearDisplays();
}

void BraidmixAudioProcessor::clearDisplays() noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        xCurrentStep[(size_t) slot].store (0);
        yCurrentStep[(size_t) slot].store (0);
    }
    outputVisualiser.clear();
}

double BraidmixAudioProcessor::getTailLengthSeconds() const
{
    const auto rate = tailSampleRate.load();
    return chain->tailSeconds (xStepValues, yStepValues, effectsTempo.load(), rate) + dsp::DcBlocker::tailSeconds (rate);
}

void BraidmixAudioProcessor::settleGainStages() noexcept
{
    // The same targets processChunk gives the three ramps.
    inputStage.smoother.setCurrentAndTargetValue (decibelsToGain (inputStage.value->load()));
    outputStage.smoother.setCurrentAndTargetValue (decibelsToGain (outputStage.value->load()));
    mixStage.smoother.setCurrentAndTargetValue (mixStage.value->load() * 0.01f);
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

    if (total <= preparedCapacity)
    {
        processChunk (buffer, midi, playHead, true);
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
            processChunk (piece, midi, &shifted, false);
        }
        else
        {
            processChunk (piece, midi, playHead, start == 0);
        }
    }
}

void BraidmixAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                           juce::AudioPlayHead* playHead, bool handleMidi)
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

    // Input gain, with the dry signal taken before it.
    inputStage.fill (decibelsToGain (inputStage.value->load()), n, false);
    for (int c = 0; c < numChannels; ++c)
    {
        dryBuffer.copyFrom (c, 0, buffer, c, 0, n);
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), inputStage.ramp.getReadPointer (0), n);
    }

    if (handleMidi)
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

        ccMapper.processMidi (midi, parameters);
    }

    effectsTempo.store (effectTempo (playHead), std::memory_order_relaxed);

    // Publish where the sequencers stood at the end of the previous block.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        xCurrentStep[(size_t) slot].store (chain->getSlot (slot).getSequencer (0).getCurrentStep());
        yCurrentStep[(size_t) slot].store (chain->getSlot (slot).getSequencer (1).getCurrentStep());
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& slotObject = chain->getSlot (slot);
        for (int step = 0; step < numStepsMax; ++step)
        {
            slotObject.getSequencer (0).setStepValue (step, xStepValues[(size_t) slot][(size_t) step].load());
            slotObject.getSequencer (1).setStepValue (step, yStepValues[(size_t) slot][(size_t) step].load());
        }
        chain->processSlot (slot, buffer, playHead);
    }

    for (int c = 0; c < numChannels; ++c)
        dcBlockers[(size_t) c].process (buffer.getWritePointer (c), n);

    outputStage.fill (decibelsToGain (outputStage.value->load()), n, false);
    const auto& mixSpec = globalParameterTable[dryWet];
    mixStage.fill (ParameterModulation::apply (mixStage.value->load(), &modulation.dryWet, mixSpec.minimum, mixSpec.maximum)
                       * 0.01f,
                   n, true);

    const auto* outputRamp = outputStage.ramp.getReadPointer (0);
    const auto* mixRamp = mixStage.ramp.getReadPointer (0);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* wet = buffer.getWritePointer (c);
        const auto* dry = dryBuffer.getReadPointer (c);
        juce::FloatVectorOperations::multiply (wet, outputRamp, n);

        for (int i = 0; i < n; ++i)
            wet[i] = dsp::equalPowerMix (dry[i], wet[i], mixRamp[i]);
    }

    outputVisualiser.pushBuffer (buffer);
    processedBlocks.fetch_add (1, std::memory_order_relaxed);
}

void BraidmixAudioProcessor::handleProgramChange (int program)
{
    if (getActiveEditor() != nullptr)
    {
        pendingProgramNumber.store (program);
        pendingProgramChange.store (true);
        return;
    }

    suspendProcessing (true);
    if (const auto* preset = midiPresets.get (program))
        applyMidiPreset (*preset);
    suspendProcessing (false);
}

void BraidmixAudioProcessor::applyMidiPreset (const MidiPresetBank::Program& program) noexcept
{
    const auto& preset = *program.snapshot;

    if (preset.hasParameters)
        for (size_t i = 0; i < parameterList.size(); ++i)
        {
            // Like a replaced state tree: only parameters whose value differs are set (and reported).
            const auto value = preset.parameterValues[i];
            if (value != parameterValues[i]->load())
                parameterList[i]->setValueNotifyingHost (parameterList[i]->convertTo0to1 (value));
        }

    if (preset.hasSequenceData)
    {
        for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
            for (size_t step = 0; step < (size_t) numStepsMax; ++step)
            {
                xStepValues[slot][step].store (preset.xSteps[slot][step]);
                yStepValues[slot][step].store (preset.ySteps[slot][step]);
            }
        sequenceDataChanged.store (true);
    }

    if (preset.hasMetadata)
        presetName.setFixed (program.presetName);

    stateGeneration.fetch_add (1);
}

//==============================================================================
juce::AudioProcessorEditor* BraidmixAudioProcessor::createEditor()
{
    return createBraidmixEditor (*this);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> BraidmixAudioProcessor::createStateXml (bool withMidiMap, bool withViewModes)
{
    juce::ValueTree sequence (StateDocument::sequenceDataType);
    for (int slot = 0; slot < numSlots; ++slot)
    {
        StateDocument::StepRow x, y;
        for (size_t step = 0; step < (size_t) numStepsMax; ++step)
        {
            x[step] = xStepValues[(size_t) slot][step].load();
            y[step] = yStepValues[(size_t) slot][step].load();
        }
        sequence.setProperty (StateDocument::sequenceKey (slot, 0), StateDocument::toJsonArray (x.data(), numStepsMax),
                              nullptr);
        sequence.setProperty (StateDocument::sequenceKey (slot, 1), StateDocument::toJsonArray (y.data(), numStepsMax),
                              nullptr);
    }

    juce::ValueTree metadata (StateDocument::metadataType);
    metadata.setProperty (StateDocument::presetNameKey, presetName.get(), nullptr);

    juce::ValueTree root (StateDocument::rootType);
    root.appendChild (parameters.copyState(), nullptr);
    root.appendChild (sequence, nullptr);
    root.appendChild (metadata, nullptr);

    auto xml = root.createXml();

    if (withMidiMap)
        xml->addChildElement (ccMapper.createMapXml().release());

    if (withViewModes)
        xml->setAttribute (StateDocument::viewModesKey, StateDocument::toJsonArray (viewModes.data(), numSlots));

    return xml;
}

bool BraidmixAudioProcessor::applyStateXml (const juce::XmlElement& xml, bool withMidiMap, bool withViewModes)
{
    const auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.isValid() || ! tree.hasType (StateDocument::rootType))
        return false;

    if (const auto params = tree.getChildWithName (StateDocument::parametersType); params.isValid())
        parameters.replaceState (StateDocument::sanitisedParameterTree (params, parameters));

    if (const auto sequence = tree.getChildWithName (StateDocument::sequenceDataType); sequence.isValid())
    {
        for (int slot = 0; slot < numSlots; ++slot)
        {
            const auto x = StateDocument::readStepRow (sequence[StateDocument::sequenceKey (slot, 0)]);
            const auto y = StateDocument::readStepRow (sequence[StateDocument::sequenceKey (slot, 1)]);
            for (size_t step = 0; step < (size_t) numStepsMax; ++step)
            {
                xStepValues[(size_t) slot][step].store (x[step]);
                yStepValues[(size_t) slot][step].store (y[step]);
            }
        }
        sequenceDataChanged.store (true);
    }

    if (const auto metadata = tree.getChildWithName (StateDocument::metadataType); metadata.isValid())
        presetName.set (metadata[StateDocument::presetNameKey].toString());

    if (withMidiMap)
        if (const auto* map = xml.getChildByName (qrv::CCMapper::mapType))
            ccMapper.loadMap (*map);

    if (withViewModes)
        if (StateDocument::readViewModes (tree[StateDocument::viewModesKey], viewModes))
            viewModesChanged.store (true);

    stateGeneration.fetch_add (1);
    return true;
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
    if (sizeInBytes > 0)
        if (const auto xml = PresetLibrary::parseDocument (PresetLibrary::textOfBinaryState (data, (size_t) sizeInBytes)))
            if (applyStateXml (*xml, true, true))
                return true;

    // The host is told where it can be (CLAP); elsewhere the refusal leaves only this line.
    juce::Logger::writeToLog ("Braidmix: refused a host state of " + juce::String (sizeInBytes)
                              + " bytes that holds no Braidmix state; nothing changed");
    return false;
}

//==============================================================================
juce::File BraidmixAudioProcessor::presetFileFor (const juce::String& name) const
{
    return PresetLibrary::presetFileFor (name);
}

juce::File BraidmixAudioProcessor::presetFolder() const { return PresetLibrary::presetFolder(); }

void BraidmixAudioProcessor::loadInitialPreset (const juce::String& name)
{
    if (PresetLibrary::userDefaultFile().existsAsFile())
    {
        if (const auto xml = PresetLibrary::readDocument (PresetLibrary::userDefaultFile()))
            applyStateXml (*xml, false, false);
        return;
    }

    if (name.isNotEmpty())
        if (const auto xml = PresetLibrary::readDocument (presetFileFor (name)))
            applyStateXml (*xml, false, false);
}

void BraidmixAudioProcessor::loadPresetFile (const juce::File& file)
{
    if (const auto xml = PresetLibrary::readDocument (file))
        loadPresetDocument (*this, *xml);
}

bool BraidmixAudioProcessor::savePreset (const juce::String& name)
{
    if (! PresetLibrary::isSafePresetName (name))
        return false;

    // The stored name equals the list name, which previous/next find the current preset by.
    presetName.set (name);
    const auto written = PresetLibrary::writeDocument (*createStateXml (false, false), presetFileFor (name));
    stateGeneration.fetch_add (1);
    return written;
}

bool BraidmixAudioProcessor::saveUserDefault()
{
    suspendProcessing (true);
    presetName.set (PresetLibrary::userDefaultFile().getFileNameWithoutExtension());
    const auto written = PresetLibrary::writeDocument (*createStateXml (false, false), PresetLibrary::userDefaultFile());
    stateGeneration.fetch_add (1);
    suspendProcessing (false);
    return written;
}

void BraidmixAudioProcessor::resetToDefaults()
{
    suspendProcessing (true);
    for (auto* parameter : parameterList)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
    for (auto* rows : { &xStepValues, &yStepValues })
        for (auto& row : *rows)
            for (auto& v : row)
                v.store (0.0f);
    sequenceDataChanged.store (true);
    suspendProcessing (false);
}

void BraidmixAudioProcessor::applyPendingProgramChange()
{
    if (! pendingProgramChange.exchange (false))
        return;

    // The same snapshot the audio thread would apply, of the file as it is now.
    midiPresets.rescan();
    const auto preset = midiPresets.find (pendingProgramNumber.load());

    suspendProcessing (true);
    if (preset.snapshot != nullptr)
    {
        applyMidiPreset (preset);
        prepareToPlay (currentSampleRate, currentBlockSize);
        viewModes.fill (0);
        viewModesChanged.store (true);
    }
    suspendProcessing (false);
}

//==============================================================================
juce::RangedAudioParameter* BraidmixAudioProcessor::getXParameter (int slot) const
{
    return parameters.getParameter (slotParameterId (xControl, slot));
}

juce::RangedAudioParameter* BraidmixAudioProcessor::getYParameter (int slot) const
{
    return parameters.getParameter (slotParameterId (yControl, slot));
}

juce::RangedAudioParameter* BraidmixAudioProcessor::getTypeParameter (int slot) const
{
    return parameters.getParameter (slotParameterId (effectType, slot));
}

const std::atomic<float>* BraidmixAudioProcessor::getTypeValue (int slot) const
{
    return parameters.getRawParameterValue (slotParameterId (effectType, slot));
}

} // namespace Braidmix

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Braidmix::BraidmixAudioProcessor();
}
