#pragma once

#include "DspData.h"

#include <cstdint>

namespace Braidmix::dsp
{

/** One period of cosine in 16384 entries, read with a 32-bit phase (top 14 bits index). */
struct DspCosineTable
{
    static constexpr int defaultSize = 16384;
    DspData data;

    DspCosineTable();

    /** Linear interpolation between neighbours; wraps at the end of the table. */
    double lookup (std::uint32_t phase) const noexcept
    {
        const auto* t = data.samples.get();
        auto i = static_cast<int> (phase >> 18);
        auto next = (i + 1) & (defaultSize - 1);
        if (data.frames != defaultSize)
        {
            // A table that fell back to fewer frames is still only read inside its bounds.
            i %= data.frames;
            next = (i + 1) % data.frames;
        }
        const auto f = static_cast<double> (phase & 0x3FFFFu) * 3.81471181759574e-6;
        return t[i] + (t[next] - t[i]) * f;
    }

    /** The 32-bit increment per sample for a frequency; phaseScale = 4294967296 / sampleRate. */
    static std::uint32_t increment (double hz, double phaseScale) noexcept
    {
        return truncModulo32 (hz * phaseScale);
    }

    /** A phase in [0, 1] as a 32-bit phase (1.0 gives 0). */
    static std::uint32_t toPhase (double phase) noexcept
    {
        return truncModulo32 (phase * 4294967296.0);
    }

private:
    /** Truncation to a 64-bit integer, kept modulo 2^32; out-of-range values give 0 instead of UB. */
    static std::uint32_t truncModulo32 (double x) noexcept
    {
        if (! (x > -9.2e18 && x < 9.2e18))
            return 0;
        return static_cast<std::uint32_t> (static_cast<std::uint64_t> (static_cast<std::int64_t> (x)));
    }
};

} // namespace Braidmix::dsp
