#include "AxisReadout.h"

#include <cmath>
#include <cstdio>

namespace Braidmix::dsp::readout
{

namespace
{
    std::string format (const char* pattern, double value, const char* unit)
    {
        char text[64];
        std::snprintf (text, sizeof (text), pattern, value);
        return std::string (text) + unit;
    }

    /** At least three significant figures, and no decimals from 100 up: "0.001", "1.42", "65.4",
        "508". */
    std::string threeFigures (double value, const char* unit)
    {
        if (value >= 100.0)
            return format ("%.0f", value, unit);
        if (value >= 10.0)
            return format ("%.1f", value, unit);
        return format (value >= 1.0 ? "%.2f" : "%.3f", value, unit);
    }

    /** Signed with one decimal; a value that shows as zero has no sign. */
    std::string signedOneDecimal (double value, const char* unit)
    {
        if (std::fabs (value) < 0.05)
            return std::string ("0.0") + unit;
        return format ("%+.1f", value, unit);
    }
} // namespace

std::string plain (double control)
{
    const auto v = std::isnan (control) ? 0.0 : (control < 0.0 ? 0.0 : (control > 1.0 ? 1.0 : control));
    return format ("%.2f", v, "");
}

std::string hertz (double hz)
{
    return hz >= 1000.0 ? threeFigures (hz * 0.001, " kHz") : threeFigures (hz, " Hz");
}

std::string milliseconds (double ms)
{
    return threeFigures (ms, " ms");
}

std::string percent (double fraction)
{
    return format ("%.0f", fraction * 100.0, " %");
}

std::string decibels (double dB)
{
    if (std::isnan (dB) || dB < -144.0)
        return "-inf dB";
    return signedOneDecimal (dB, " dB");
}

std::string gainInDecibels (double gain)
{
    return decibels (gain > 0.0 ? 20.0 * std::log10 (gain) : -HUGE_VAL);
}

std::string semitones (double st)
{
    return signedOneDecimal (st, " st");
}

std::string noteValue (double beats)
{
    // Whole notes are four beats; a dotted value is one and a half of the plain one.
    for (int denominator = 1; denominator <= 1024; denominator *= 2)
    {
        const auto plainBeats = 4.0 / denominator;
        if (beats == plainBeats)
            return "1/" + std::to_string (denominator);
        if (beats == 1.5 * plainBeats)
            return "1/" + std::to_string (denominator) + " dotted";
    }
    return format ("%.3g", beats, " beats");
}

} // namespace Braidmix::dsp::readout
