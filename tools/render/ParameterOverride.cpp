#include "ParameterOverride.h"

#include "OutputFile.h"
#include "RenderOptions.h"

#include "core/BraidmixAudioProcessor.h"
#include "effects/EffectTable.h"

#include <cmath>

namespace Braidmix::tools
{

bool isStepped (const juce::NormalisableRange<float>& range)
{
    return range.interval >= 1.0f && (range.end - range.start) / range.interval <= 64.0f;
}

void applyOverride (BraidmixAudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* parameter = processor.parameterState().getParameter (id);
    if (parameter == nullptr)
        throw ToolError ("unknown parameter ID \"" + id + "\" (IDs run from x_ctl_0 to y_seq_direction_5, then Input_Amp, Output_Amp, Dry_Wet; --list-params lists them)");

    const auto& range = parameter->getNormalisableRange();
    const auto trimmed = text.trim();
    auto value = parseNumber (trimmed);

    // A stepped parameter also takes its value texts ("ON", "1/8"): the parameter reads them itself,
    // and only a text that the value it reads shows again counts (its reading falls back to a
    // loose number). An effect slot's type takes the effect's name.
    if (! value && isStepped (range))
    {
        const auto normalised = parameter->getValueForText (trimmed);
        if (trimmed.equalsIgnoreCase (parameter->getText (normalised, 100).trim()))
            value = parameter->convertFrom0to1 (normalised);
        else if (id.startsWith (slotParameterTable[effectType].idPrefix))
            for (size_t index = 0; index < effectTable.size(); ++index)
                if (trimmed.equalsIgnoreCase (effectTable[index].displayName))
                    value = (double) index;
    }

    if (! value)
        throw ToolError ("\"" + text + "\" is not a number" + (isStepped (range) ? " or a value text" : "") + " for " + id
                         + (id.startsWith (slotParameterTable[effectType].idPrefix) ? " (--list-effects lists the effect names)" : ""));
    if (*value < range.start || *value > range.end)
        throw ToolError (juce::String (*value) + " is outside " + id + "'s range " + juce::String (range.start) + " to "
                         + juce::String (range.end));
    if (range.interval >= 1.0f && *value != std::floor (*value))
        throw ToolError (id + " takes whole numbers, not " + trimmed);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
}

} // namespace Braidmix::tools
