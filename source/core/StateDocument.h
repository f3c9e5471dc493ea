#pragma once

#include "Axis.h"
#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Braidmix
{

/**
    Names and readers of the state document that host states, presets and the user default share:

        <Braidmix_Saved_Data View_Mode_="[0, 1, ...]"       (view modes: host state only)
                             Sequencer_Trigger="Note"       (Note or Gate, none for Host: host state only)
                             Quality="High">                (High, none for Standard: host state only)
          <Braidmix> <PARAM id="x_ctl_0" value="0.5"/> ... </Braidmix>
          <SequenceData seq_0_0="[16 numbers]" seq_0_1="..." ... seq_5_1="..."/>
          <Metadata Preset_Name="..."/>
          <Braidmix_MIDI_MAP> ... </Braidmix_MIDI_MAP>       (host state only)
        </Braidmix_Saved_Data>

    Step rows and view modes are one-line JSON arrays. Quality is "High" or absent (Standard); a
    "Standard" is read as Standard too.
*/
class StateDocument
{
public:
    static const juce::Identifier rootType, parametersType, sequenceDataType, metadataType, presetNameKey,
        viewModesKey, sequencerTriggerKey, qualityKey, parameterType, parameterIdKey, parameterValueKey;

    using StepRow = std::array<float, numStepsMax>;

    /** "seq_3_1": slot 3, axis Y (the axis's number). */
    static juce::Identifier sequenceKey (int slot, Axis axis);

    static juce::String toJsonArray (const float* values, int count);
    static juce::String toJsonArray (const int* values, int count);

    /** A step row from its JSON text: the first 16 elements as numbers, zeros for everything else
        (also for NaN, infinities, numbers beyond float range, and text that is empty or not an array). */
    static StepRow readStepRow (const juce::var& jsonText);

    /** Up to the first six elements of a JSON array of view modes into modes, each 0, 1 or 2 (anything
        else reads as 0, the pad); false (modes untouched) when the text is empty or not an array. */
    static bool readViewModes (const juce::var& jsonText, std::array<int, numSlots>& modes);

    /**
        The value a stored PARAM "value" gives a parameter: numbers outside the range are clamped,
        and anything that is not a finite number ("nan", "inf", text, binary) takes the default.
        Left to JUCE, a "nan" would reach the parameter and from there the audio.
    */
    static float sanitisedValue (const juce::RangedAudioParameter& parameter, const juce::var& stored);

    /** A copy of a "Braidmix" parameter tree whose PARAM values have all been through sanitisedValue. */
    static juce::ValueTree sanitisedParameterTree (const juce::ValueTree& tree,
                                                   const juce::AudioProcessorValueTreeState& parameters);
};

} // namespace Braidmix
