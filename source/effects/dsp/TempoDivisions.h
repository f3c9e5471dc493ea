#pragma once

// The delay divisions of the two tempo-synced delays. X picks one of eleven note values from a
// 64th of a beat to four beats; the times are worked out once per block from the tempo and looked
// up per sample.

#include "AxisReadout.h"
#include "DspMath.h"
#include "Memo.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

struct TempoDivisions
{
    /** Beats per division index; index 0 (X far below 0) is no delay at all, 11 the longest. */
    static constexpr double beats[12] = { 0.0, 0.015625, 0.03125, 0.0625, 0.125, 0.25, 0.375, 0.5, 0.75, 1.0, 2.0, 4.0 };

    /** Division index for a control value: nearest(10 X + 1), so each index covers a tenth of X. */
    static int indexFor (double x) noexcept
    {
        // truncToInt32 keeps a NaN or huge X defined (it lands in the zero-length row).
        const auto n = truncToInt32 (std::round (10.0 * fixNan (x) + 1.0));
        return n <= 0 ? 0 : (n >= 11 ? 11 : n);
    }

    /** The note value an X chooses, in beats. */
    static double beatsFor (double x) noexcept { return beats[indexFor (x)]; }

    /** Recomputes every division's length in milliseconds; call once per block. */
    void update (double tempo) noexcept
    {
        // A tempo of 0 can only reach here by a direct write; 1 BPM keeps the division finite.
        const auto beatMs = 60000.0 / clampControl (tempo, 1.0, 999.0);
        for (int i = 0; i < 12; ++i)
            ms[i] = beats[i] * beatMs;
    }

    /** Delay length in milliseconds for the control value x at the last update's tempo. The index
        is kept with the x it came from, so a settled X costs no rounding. */
    double millisecondsFor (double x) noexcept { return ms[index (x, indexFor)]; }

    double ms[12] = {};
    Memo<int> index; // indexFor (x) of the last x
};

/** The delay's note value for an X, whatever the tempo. */
inline std::string tempoDivisionReadout (double x)
{
    return readout::noteValue (TempoDivisions::beatsFor (x));
}

} // namespace Braidmix::dsp
