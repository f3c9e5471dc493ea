#include "DspCosineTable.h"

#include <cmath>

namespace Braidmix::dsp
{

DspCosineTable::DspCosineTable()
{
    data.resizeTable (defaultSize);
    for (int j = 0; j < data.frames; ++j)
        data.samples[j] = std::cos (static_cast<double> (j) * 3.141592653589793 * 2.0 / static_cast<double> (data.frames));
}

namespace
{
    /** Truncation to a 64-bit integer, kept modulo 2^32; out-of-range values give 0 instead of UB. */
    std::uint32_t truncModulo32 (double x) noexcept
    {
        if (! (x > -9.2e18 && x < 9.2e18))
            return 0;
        return static_cast<std::uint32_t> (static_cast<std::uint64_t> (static_cast<std::int64_t> (x)));
    }
} // namespace

std::uint32_t DspCosineTable::increment (double hz, double phaseScale) noexcept
{
    return truncModulo32 (hz * phaseScale);
}

std::uint32_t DspCosineTable::toPhase (double phase) noexcept
{
    return truncModulo32 (phase * 4294967296.0);
}

} // namespace Braidmix::dsp
