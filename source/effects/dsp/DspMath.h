#pragma once

// Numeric helpers shared by every DSP module. All arithmetic is double precision and follows
// the written order of operations exactly: stored presets and sessions depend on the output
// being the same sample for sample across builds, so nothing here may be "simplified".

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Braidmix::dsp
{

/** The 2π used by every effect: a truncated decimal, not full precision. */
constexpr double twoPi = 6.2831853071796;

inline int exponentField (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return static_cast<int> ((bits >> 52) & 0x7FF);
}

/** 0 for NaN, infinities and magnitudes of 2^1023 or more; applied to every pow() of a control. */
inline double fixNan (double x) noexcept
{
    const auto e = exponentField (x);
    return (e == 0x7FE || e == 0x7FF) ? 0.0 : x;
}

/** 0 for subnormals and magnitudes below 2^-1021, so histories never go denormal. */
inline double fixDenorm (double x) noexcept
{
    const auto e = exponentField (x);
    return ((e == 0 || e == 1) && x != 0.0) ? 0.0 : x;
}

/** Truncation toward zero to a 32-bit integer, with the x86 result for values out of range. */
inline std::int32_t truncToInt32 (double x) noexcept
{
    if (! (x > -2147483649.0 && x < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t> (x);
}

/** Brings a phase into [0, 1); see the note on wrapPhase(-1.0) == 1.0 in the tests. */
inline double wrapPhase (double x) noexcept
{
    if (x >= 0.0 && x < 1.0)
        return x;
    const auto t = static_cast<std::int64_t> (truncToInt32 (x));
    const std::int64_t s = x < 0.0 ? 1 : 0;
    return x - static_cast<double> (t - s);
}

/** One-pole smoothing coefficient for a glide time in milliseconds; computed once per block. */
inline double slideCoefficient (double sampleRate, double ms) noexcept
{
    const auto samples = std::fabs (sampleRate * 0.001 * ms);
    return 1.0 / (samples > 1.0 ? samples : 1.0);
}

/** One smoothing step of y toward target with coefficient c. */
inline void slide (double& y, double target, double c) noexcept
{
    y = fixDenorm (y + (target - y) * c);
}

/** MIDI note to Hz with the modules' own constant (close to ln 2 / 12). */
inline double mtof (double note) noexcept
{
    return 440.0 * std::exp ((note - 69.0) * 0.057762265);
}

/** Rises 0→1 over the first duty fraction of the period, falls back over the rest. */
inline double triangleShape (double phase, double duty) noexcept
{
    phase = wrapPhase (phase);
    duty = duty < 0.0 ? 0.0 : (duty > 1.0 ? 1.0 : duty);

    if (phase < duty)
        return duty == 0.0 ? 0.0 : phase / duty;
    if (duty == 1.0)
        return phase;
    return 1.0 - (phase - duty) / (1.0 - duty);
}

/** Reflects x back and forth into [lo, hi]. */
inline double foldRange (double x, double lo, double hi) noexcept
{
    if (lo == hi)
        return lo;
    if (lo > hi)
    {
        const auto t = lo;
        lo = hi;
        hi = t;
    }
    const auto r = hi - lo;
    std::uint8_t k = 0; // only the lowest bit matters: odd counts mirror

    if (x >= hi)
    {
        x -= r;
        if (x >= hi)
        {
            const auto m = static_cast<std::int64_t> ((x - lo) / r);
            x -= static_cast<double> (m) * r;
            k = static_cast<std::uint8_t> (m);
        }
        k = static_cast<std::uint8_t> (k + 1);
    }
    else if (x < lo)
    {
        x += r;
        if (x < lo)
        {
            const auto m = static_cast<std::int64_t> ((x - lo) / r) - 1;
            x -= static_cast<double> (m) * r;
            k = static_cast<std::uint8_t> (m);
        }
        k = static_cast<std::uint8_t> (k - 1);
    }
    else
    {
        return x;
    }

    return (k & 1) != 0 ? lo + hi - x : x;
}

/** The effects' clamp: a if v <= a, else min(b, v). NaN therefore maps to b. */
inline double clampControl (double v, double a, double b) noexcept
{
    if (v <= a)
        return a;
    return v < b ? v : b;
}

/** The sample counter of LOFI and its kin: returns true on the sample where the counter wraps. */
inline bool countSample (double& count, double limit) noexcept
{
    count = fixDenorm (count + 1.0);
    if (limit > 0.0 && count >= limit)
    {
        count = count - std::trunc (count / limit) * limit;
        return true;
    }
    return false;
}

} // namespace Braidmix::dsp
