#pragma once

#include "AxisReadout.h"
#include "DspMath.h"

#include <cmath>

namespace Braidmix::dsp
{

/** The ring modulators' oscillator pitch: X sweeps MIDI notes 36..107 (about 65.4 Hz to
    3951 Hz), applied at once with no glide. pow (x, 1) is kept so a NaN or huge control
    goes through fixNan like every other control curve. */
inline double oscillatorFrequency (double x) noexcept
{
    const auto note = fixNan (std::pow (x, 1.0)) * 71.0 + 36.0;
    return mtof (note);
}

inline std::string oscillatorFrequencyReadout (double x)
{
    return readout::hertz (oscillatorFrequency (x));
}

} // namespace Braidmix::dsp
