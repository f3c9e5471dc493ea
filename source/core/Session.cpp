/*
 * Builds and reads the state document that host state, presets and the user default share, and
 * counts every write of stored state. createDocument puts together a root of the parameter state,
 * one JSON step row per slot and axis, and the preset name, then adds the CC map and the instance
 * settings as XML when asked; applyDocument reads each part back only if it is present. Single
 * edits call changed(), which bumps revision; replacements call replaced(), which also bumps
 * stateGeneration. A MIDI program change is applied on the audio thread by applyProgram, or passed
 * through deferProgram to takePendingProgram, whose flag exchange lets each request be taken once.
 */
#include "Session.h"

#include "ParameterGesture.h"
#include "PresetLibrary.h"
#include "StateDocument.h"

namespace Braidmix
{

Session::Session (juce::AudioProcessorValueTreeState& p) : parameters (p), stored (p)
{
    clearPlayingSteps();
}

// The two vectors grow in step, so index i names the same parameter in both, which applyProgram
// relies on. Parameters that are not ranged are skipped. A second call would append the list
// again.
void Session::attach (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            parameterList.push_back (ranged);
            parameterValues.push_back (parameters.getRawParameterValue (ranged->paramID));
        }
}

//==============================================================================
std::unique_ptr<juce::XmlElement> Session::createDocument (bool withMidiMap, bool withViewModes) const
{
    juce::ValueTree sequence (StateDocument::sequenceDataType);
    for (int slot = 0; slot < numSlots; ++slot)
        for (auto axis : bothAxes)
        {
            StateDocument::StepRow row;
            for (size_t step = 0; step < (size_t) numStepsMax; ++step)
                row[step] = steps.of (axis)[(size_t) slot][step].load();
            sequence.setProperty (StateDocument::sequenceKey (slot, axis),
                                  StateDocument::toJsonArray (row.data(), numStepsMax), nullptr);
        }

    juce::ValueTree metadata (StateDocument::metadataType);
    metadata.setProperty (StateDocument::presetNameKey, stored.presetName.get(), nullptr);

    juce::ValueTree root (StateDocument::rootType);
    root.appendChild (parameters.copyState(), nullptr);
    root.appendChild (sequence, nullptr);
    root.appendChild (metadata, nullptr);

    // The MIDI map and the instance attributes are added to the XML after this, so they never
    // enter the ValueTree.
    auto xml = root.createXml();

    if (withMidiMap)
        xml->addChildElement (stored.ccMapper.createMapXml().release());

    if (withViewModes)
    {
        xml->setAttribute (StateDocument::viewModesKey, StateDocument::toJsonArray (editorFlags.viewModes.data(), numSlots));
        // Host, the way every instance played before notes could start the sequencers, is written
        // as no attribute: such a state reads the same in any version.
        if (const auto trigger = sequencerTrigger(); trigger != SequencerTrigger::Mode::host)
            xml->setAttribute (StateDocument::sequencerTriggerKey, SequencerTrigger::nameOf (trigger));
        // Absent for Standard, so a Standard session's document is what it always was.
        if (stored.highQuality.load())
            xml->setAttribute (StateDocument::qualityKey, "High");
    }

    return xml;
}

bool Session::applyDocument (const juce::XmlElement& xml, bool withMidiMap, bool withViewModes)
{
    const auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.isValid() || ! tree.hasType (StateDocument::rootType))
        return false;

    // Each child is applied only if present, so a document without step data leaves the current
    // rows as they are.
    if (const auto params = tree.getChildWithName (StateDocument::parametersType); params.isValid())
        parameters.replaceState (StateDocument::sanitisedParameterTree (params, parameters));

    if (const auto sequence = tree.getChildWithName (StateDocument::sequenceDataType); sequence.isValid())
    {
        PerAxis<std::array<StateDocument::StepRow, numSlots>> rows;
        for (int slot = 0; slot < numSlots; ++slot)
            for (auto axis : bothAxes)
                rows[axis][(size_t) slot] = StateDocument::readStepRow (sequence[StateDocument::sequenceKey (slot, axis)]);
        // All rows are replaced in one call, which also raises the editor's sequence flag.
        storeStepRows (rows);
    }

    if (const auto metadata = tree.getChildWithName (StateDocument::metadataType); metadata.isValid())
        stored.presetName.set (metadata[StateDocument::presetNameKey].toString());

    if (withMidiMap)
        if (const auto* map = xml.getChildByName (qrv::CCMapper::mapType))
            stored.ccMapper.loadMap (*map);

    if (withViewModes)
    {
        // The editor's flag is raised only when readViewModes reports true.
        if (StateDocument::readViewModes (tree[StateDocument::viewModesKey], editorFlags.viewModes))
            markViewModesChanged();
        // A session saved before there was a choice, or in Standard, plays in Standard.
        stored.highQuality.store (tree[StateDocument::qualityKey].toString() == "High");

        // A session saved before notes could start the sequencers has no trigger: it plays as it did.
        const auto trigger = SequencerTrigger::fromName (tree[StateDocument::sequencerTriggerKey].toString());
        // An unknown name falls back to Host, just like a missing attribute.
        stored.sequencerTrigger.store ((int) trigger.value_or (SequencerTrigger::Mode::host));
    }

    // This runs even for a bare root with none of the children, so such a document still counts as
    // a new generation.
    replaced();
    return true;
}

bool Session::applyHostState (const void* data, int sizeInBytes)
{
    // Three gates in turn: a non-zero size, text that parseDocument accepts, and a root that
    // applyDocument takes. A failure at any of them falls through to the log line, and
    // applyDocument refuses a wrong root before it changes anything.
    if (sizeInBytes > 0)
        if (const auto xml = PresetLibrary::parseDocument (PresetLibrary::textOfBinaryState (data, (size_t) sizeInBytes)))
            if (applyDocument (*xml, true, true))
                return true;

    // The host is told where it can be (CLAP); elsewhere the refusal leaves only this line.
    juce::Logger::writeToLog ("Braidmix: refused a host state of " + juce::String (sizeInBytes)
                              + " bytes that holds no Braidmix state; nothing changed");
    return false;
}

void Session::setHighQuality (bool high) noexcept
{
    // exchange stores the value and returns the old one in a single step, so setting High twice
    // bumps revision once.
    if (stored.highQuality.exchange (high) != high)
        changed();
}

//==============================================================================
void Session::loadInitialPreset (const juce::String& presetName)
{
    // While a user default file exists the named preset is never tried, even if the default fails
    // to parse. Both loads pass false, false, so the MIDI map, view modes, trigger and quality
    // stay as they are.
    if (PresetLibrary::userDefaultFile().existsAsFile())
    {
        if (const auto xml = PresetLibrary::readDocument (PresetLibrary::userDefaultFile()))
            applyDocument (*xml, false, false);
        return;
    }

    if (presetName.isNotEmpty())
        if (const auto xml = PresetLibrary::readDocument (PresetLibrary::presetFileFor (presetName)))
            applyDocument (*xml, false, false);
}

bool Session::savePreset (const juce::String& presetName)
{
    // A refused name changes nothing, not even the stored name.
    if (! PresetLibrary::isSafePresetName (presetName))
        return false;

    // The stored name equals the list name, which previous/next find the current preset by.
    stored.presetName.set (presetName);
    // The name is set before the document is built, so the file carries it. replaced() runs
    // whether or not the write succeeds, so a failed save still leaves the new name.
    const auto written = PresetLibrary::writeDocument (*createDocument (false, false),
                                                       PresetLibrary::presetFileFor (presetName));
    replaced();
    return written;
}

bool Session::saveUserDefault()
{
    stored.presetName.set (PresetLibrary::userDefaultFile().getFileNameWithoutExtension());
    const auto written = PresetLibrary::writeDocument (*createDocument (false, false), PresetLibrary::userDefaultFile());
    replaced();
    return written;
}

void Session::resetToDefaults()
{
    // Counts as a change, not a replacement: stateGeneration stays, while the step rows still
    // raise the editor's sequence flag.
    for (auto* parameter : parameterList)
        ParameterGesture::setAsOne (*parameter, parameter->getDefaultValue());
    const PerAxis<std::array<std::array<float, numStepsMax>, numSlots>> silent {};
    storeStepRows (silent);
    changed();
}

//==============================================================================
template <typename Rows>
void Session::storeStepRows (const Rows& rows) noexcept
{
    steps.replaceAll (rows);
    markSequenceDataChanged();
}

void Session::setStepValue (Axis axis, size_t slot, size_t step, float value) noexcept
{
    // Revision moves only when set reports a change.
    if (steps.set (axis, slot, step, value))
        changed();
}

void Session::clearPlayingSteps() noexcept
{
    for (auto axis : bothAxes)
        for (auto& step : playingSteps[axis])
            step.store (0);
}

void Session::applyViewMode (size_t slot, int mode) noexcept
{
    // Plain int, message thread only. It raises no viewModesChanged, which is kept for modes
    // replaced elsewhere.
    if (std::exchange (editorFlags.viewModes[slot], mode) != mode)
        changed();
}

void Session::setSequencerTrigger (SequencerTrigger::Mode mode) noexcept
{
    if (stored.sequencerTrigger.exchange ((int) mode) != (int) mode)
        changed();
}

void Session::setPresetName (const juce::String& newName)
{
    if (stored.presetName.get() == newName)
        return;
    stored.presetName.set (newName);
    changed();
}

juce::uint32 Session::stateRevision() const noexcept
{
    // Both counters only grow, so their sum moves whenever either does.
    return stored.revision.load() + stored.ccMapper.getMapRevision();
}

//==============================================================================
void Session::applyProgram (int program) noexcept
{
    // No preset for the program means nothing changes. The snapshot is already parsed, so nothing
    // is parsed here.
    if (const auto* preset = stored.midiPresets.get (program))
        applyProgram (*preset);
}

void Session::deferProgram (int program) noexcept
{
    // The number is stored before the flag; of two defers before a take, the later program wins
    // and is taken once.
    stored.pendingProgramNumber.store (program);
    stored.pendingProgramChange.store (true);
}

std::optional<MidiPresetBank::Program> Session::takePendingProgram()
{
    if (! stored.pendingProgramChange.exchange (false))
        return std::nullopt;

    // The same snapshot the audio thread would apply, of the file as it is now.
    stored.midiPresets.rescan();
    return stored.midiPresets.find (stored.pendingProgramNumber.load());
}

void Session::applyProgram (const MidiPresetBank::Program& program) noexcept
{
    const auto& preset = *program.snapshot;

    // Each part of the snapshot is applied only when the preset file had it, so a preset with no
    // step data keeps the current rows.
    if (preset.hasParameters)
        for (size_t i = 0; i < parameterList.size(); ++i)
        {
            // Like a replaced state tree: only parameters whose value differs are set (and reported).
            const auto value = preset.parameterValues[i];
            if (value != parameterValues[i]->load())
                parameterList[i]->setValueNotifyingHost (parameterList[i]->convertTo0to1 (value));
        }

    if (preset.hasSequenceData)
        storeStepRows (preset.steps);

    if (preset.hasMetadata)
        stored.presetName.setFixed (program.presetName);

    // Runs even when the snapshot held none of the three parts.
    replaced();
}

} // namespace Braidmix
