#pragma once

#include <string>

namespace Braidmix::dsp
{

/** The pad readout of one axis: the text for a control value (0 to 1) in the effect's own units,
    such as "2.83 kHz" or "1/8 dotted". The effect works the value out with the same function its DSP
    uses, and hands it to one of the formatters below. */
using AxisReadout = std::string (*) (double control);

namespace readout
{
    /** An axis without a physical unit: the control itself, clamped to 0..1, two decimals ("0.38"). */
    std::string plain (double control);
    /** "0.001 Hz", "1.42 Hz", "65.4 Hz", "440 Hz", "2.83 kHz", "11.0 kHz". */
    std::string hertz (double hz);
    /** "7.81 ms", "40.0 ms", "250 ms". */
    std::string milliseconds (double ms);
    /** A fraction as whole percent: 0.98 gives "98 %". */
    std::string percent (double fraction);
    /** "+24.0 dB", "0.0 dB", "-6.0 dB"; "-inf dB" for silence. */
    std::string decibels (double dB);
    /** A linear gain in decibels. */
    std::string gainInDecibels (double gain);
    /** "+12.0 st", "0.0 st", "-12.0 st". */
    std::string semitones (double st);
    /** A length in beats (quarter notes) as a note value: 1 gives "1/4", 0.75 the dotted eighth
        "1/8 dotted", 4 the whole note "1/1". */
    std::string noteValue (double beats);
} // namespace readout

} // namespace Braidmix::dsp
