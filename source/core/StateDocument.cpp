/*
 * Defines the identifiers of the state document and turns its stored text back into values that
 * cannot carry NaN, infinity or out-of-range numbers. Step rows and view modes are written with
 * toJsonArray and read back through parsedArray, which rejects empty or too deeply nested text
 * before juce::JSON parses it into a holder the caller keeps alive. Parameter values go through
 * finiteNumber and are then clamped to the parameter's range, or replaced by its default.
 */
#include "StateDocument.h"

#include "NestingLimit.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Braidmix
{

const juce::Identifier StateDocument::rootType { "Braidmix_Saved_Data" };
const juce::Identifier StateDocument::parametersType { "Braidmix" };
const juce::Identifier StateDocument::sequenceDataType { "SequenceData" };
const juce::Identifier StateDocument::metadataType { "Metadata" };
const juce::Identifier StateDocument::presetNameKey { "Preset_Name" };
const juce::Identifier StateDocument::qualityKey { "Quality" };
const juce::Identifier StateDocument::viewModesKey { "View_Mode_" };
const juce::Identifier StateDocument::sequencerTriggerKey { "Sequencer_Trigger" };
const juce::Identifier StateDocument::parameterType { "PARAM" };
const juce::Identifier StateDocument::parameterIdKey { "id" };
const juce::Identifier StateDocument::parameterValueKey { "value" };

// The axis is written by its enum value, so slot 2 with the axis numbered 1 gives "seq_2_1".
juce::Identifier StateDocument::sequenceKey (int slot, Axis axis)
{
    return "seq_" + juce::String (slot) + "_" + juce::String ((int) axis);
}

namespace
{
    // Each element becomes a juce::var, and toString with its one-line flag set gives the
    // single-line array the document stores.
    template <typename T>
    juce::String jsonArray (const T* values, int count)
    {
        juce::Array<juce::var> items;
        for (int i = 0; i < count; ++i)
            items.add (values[i]);
        return juce::JSON::toString (juce::var (items), true);
    }

    // The returned array points into holder, so it is valid only while the caller's holder lives.
    // It is null for empty text, for text past the nesting limit, and for JSON that is not an
    // array.
    const juce::Array<juce::var>* parsedArray (const juce::var& jsonText, juce::var& holder)
    {
        const auto text = jsonText.toString();
        if (text.isEmpty() || ! NestingLimit::jsonWithinLimit (text.toRawUTF8()))
            return nullptr;
        holder = juce::JSON::parse (text);
        return holder.getArray();
    }

    /** The number a stored text or value stands for, if it is one and finite. */
    bool finiteNumber (const juce::var& stored, double& result)
    {
        // Bools count as numbers here: true reads as 1 and false as 0.
        if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
        {
            result = static_cast<double> (stored);
        }
        else if (stored.isString())
        {
            const auto text = stored.toString().trim();
            if (text.isEmpty())
                return false;
            // strtod must consume the whole trimmed text. "0.5" reads as 0.5, but "0.5x" stops at
            // the x and is refused.
            const auto utf8 = text.toStdString();
            char* end = nullptr;
            result = std::strtod (utf8.c_str(), &end);
            if (end != utf8.c_str() + utf8.size())
                return false;
        }
        else
        {
            return false;
        }
        // Both number branches end here, so a "nan" or "inf" that strtod parses fully, or a stored
        // double infinity, is refused.
        return std::isfinite (result);
    }
} // namespace

juce::String StateDocument::toJsonArray (const float* values, int count) { return jsonArray (values, count); }
juce::String StateDocument::toJsonArray (const int* values, int count) { return jsonArray (values, count); }

StateDocument::StepRow StateDocument::readStepRow (const juce::var& jsonText)
{
    // Elements past the array's end or past numStepsMax keep the zero from value-initialisation.
    StepRow row {};
    juce::var holder;
    if (const auto* items = parsedArray (jsonText, holder))
        for (int i = 0; i < std::min (items->size(), numStepsMax); ++i)
        {
            // "NaN", "Infinity" or 1e39 would reach the sequencers as NaN or infinity (a saved
            // state then writes null), so they read as 0 like any other element that is no number.
            const auto value = static_cast<double> (items->getReference (i));
            // The comparison is false for NaN, so a NaN leaves its zero. 1e39 is above the float
            // maximum of about 3.4e38 and is skipped too.
            if (std::abs (value) <= static_cast<double> (std::numeric_limits<float>::max()))
                row[(size_t) i] = static_cast<float> (value);
        }
    return row;
}

bool StateDocument::readViewModes (const juce::var& jsonText, std::array<int, numSlots>& modes)
{
    juce::var holder;
    const auto* items = parsedArray (jsonText, holder);
    if (items == nullptr)
        return false;
    for (int i = 0; i < std::min (items->size(), numSlots); ++i)
    {
        // Only the pad and the two sequence views exist. Anything else shows the pad; a number out
        // of int range would not even convert.
        const auto value = static_cast<double> (items->getReference (i));
        // The range check runs on the double, so 2.7 truncates to 2, while -1, 3 or 1e20 read as 0
        // and never reach the int conversion.
        modes[(size_t) i] = value >= 0.0 && value < 3.0 ? static_cast<int> (value) : 0;
    }
    return true;
}

float StateDocument::sanitisedValue (const juce::RangedAudioParameter& parameter, const juce::var& stored)
{
    const auto& range = parameter.getNormalisableRange();
    double number = 0.0;
    // The default is stored normalised, so convertFrom0to1 returns it in the parameter's own
    // units, the same units the clamped path returns.
    if (! finiteNumber (stored, number))
        return range.convertFrom0to1 (parameter.getDefaultValue());
    // With a range of 0 to 10, a stored 12 gives 10 and a stored "-3" gives 0.
    return juce::jlimit (range.start, range.end, static_cast<float> (number));
}

juce::ValueTree StateDocument::sanitisedParameterTree (const juce::ValueTree& tree,
                                                       const juce::AudioProcessorValueTreeState& parameters)
{
    // The method works on a deep copy, so the caller's tree is left as it was.
    auto copy = tree.createCopy();
    // Each child is a handle on the copy's own node, so setProperty changes the copy. PARAM
    // children with no value property, or whose id names no parameter, pass through unchanged.
    for (auto child : copy)
        if (child.hasProperty (parameterValueKey))
            if (const auto* parameter = parameters.getParameter (child[parameterIdKey].toString()))
                child.setProperty (parameterValueKey, sanitisedValue (*parameter, child[parameterValueKey]), nullptr);
    return copy;
}

} // namespace Braidmix
