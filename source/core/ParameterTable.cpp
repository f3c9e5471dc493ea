/*
 * Turns the parameter tables into host parameters. createParameter builds a JUCE float parameter
 * from one spec row, and for every text kind except frameworkDefault it attaches valueToText and
 * textToValue as the parameter's text conversions. The lambdas capture the kind and interval by
 * value. slotParameterId joins a row's prefix with the slot index.
 */
#include "ParameterTable.h"

namespace Braidmix
{

juce::String slotParameterId (SlotParameter kind, int slot)
{
    return juce::String (slotParameterTable[static_cast<size_t> (kind)].idPrefix) + juce::String (slot);
}

namespace
{
    /** Decimal places that JUCE's default float text shows for an interval. */
    int decimalPlacesForInterval (float interval)
    {
        if (interval == 0.0f)
            return 7;
        int places = 0;
        {
            // Counts trailing zeros of the interval scaled by 10^7. For example, 0.001 becomes
            // 10000, which has four zeros, giving 3 places; 0.1 gives 1 place; and 1.0 gives seven
            // zeros, so 0 places.
            auto v = std::abs (juce::roundToInt (interval * 10000000.0f));
            while ((v % 10) == 0 && places < 7)
            {
                ++places;
                v /= 10;
            }
            places = 7 - places;
        }
        return places;
    }
} // namespace

juce::String valueToText (ValueTextKind kind, float value, float interval)
{
    // Rounded once for the integer-like kinds. For example, 15.6 reads as 16, so a rate shows
    // "1/16".
    const auto k = juce::roundToInt (value);

    switch (kind)
    {
        case ValueTextKind::frameworkDefault:
            return juce::String (value, decimalPlacesForInterval (interval));
        case ValueTextKind::integer:
            return juce::String (k);
        case ValueTextKind::onOff:
            return value > 0.5f ? "ON" : "OFF";
        case ValueTextKind::rate:
            return "1/" + juce::String (k);
        case ValueTextKind::direction:
            switch (k)
            {
                case 0: return "-->";
                case 1: return "<--";
                case 2: return "???";
                // A value outside 0..2 gives empty text.
                default: return {};
            }
        case ValueTextKind::decibels:
            // Values of -70 and below read as "-INF dB". 3.5 shows "+3.50 dB" and 0 shows "+0.00
            // dB".
            if (value <= -70.0f)
                return "-INF dB";
            return (value >= 0.0f ? "+" : "") + juce::String (value, 2) + " dB";
        case ValueTextKind::percent:
            return juce::String (value, 2) + " %";
    }
    return {};
}

float textToValue (ValueTextKind kind, const juce::String& text)
{
    const auto t = text.trim();

    switch (kind)
    {
        case ValueTextKind::onOff:
            if (t.equalsIgnoreCase ("ON"))
                return 1.0f;
            if (t.equalsIgnoreCase ("OFF"))
                return 0.0f;
            break;
        case ValueTextKind::rate:
            // "1/8" reads as 8.
            if (t.startsWith ("1/"))
                return t.substring (2).getFloatValue();
            break;
        case ValueTextKind::direction:
            // Only the exact arrow texts match; any other text falls through to the numeric read.
            for (int k = 0; k < 3; ++k)
                if (t == valueToText (kind, (float) k, 1.0f))
                    return (float) k;
            break;
        case ValueTextKind::decibels:
            // "-INF" maps back to -70, the decibel parameters' minimum.
            if (t.startsWithIgnoreCase ("-INF"))
                return -70.0f;
            break;
        case ValueTextKind::frameworkDefault:
        case ValueTextKind::integer:
        case ValueTextKind::percent:
            break;
    }
    // Any kind or text not matched above is read as a plain number from its start. For example,
    // "+3.50 dB" gives 3.5 and "100.00 %" gives 100; text with no number gives 0.
    return t.getFloatValue();
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec, const juce::String& id,
                                                             const juce::String& name)
{
    const juce::NormalisableRange<float> range (spec.minimum, spec.maximum, spec.interval, spec.skew);

    auto attributes = juce::AudioParameterFloatAttributes().withLabel (spec.label);
    // frameworkDefault parameters keep JUCE's own text conversion.
    if (spec.textKind != ValueTextKind::frameworkDefault)
    {
        const auto kind = spec.textKind;
        const auto interval = spec.interval;
        attributes = attributes.withStringFromValueFunction (
            [kind, interval] (float v, int) { return valueToText (kind, v, interval); });
        attributes = attributes.withValueFromStringFunction ([kind] (const juce::String& text) { return textToValue (kind, text); });
    }

    // Every parameter ID carries version hint 1.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                        spec.defaultValue, attributes);
}

} // namespace Braidmix
