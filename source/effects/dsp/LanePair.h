#pragma once

// The two-lane vector the modules use where two independent channels (left and right, or two
// harmonics) run through the same equation. Lane arithmetic is the same IEEE double arithmetic,
// operation for operation, as the scalar equation written out for each lane, so a vectorised
// path gives the very doubles of the scalar one.

#include <cstdint>
#include <cstring>

namespace Braidmix::dsp
{

using LanePair = double __attribute__ ((vector_size (16)));
using LanePairBits = std::int64_t __attribute__ ((vector_size (16)));

inline LanePair loadPair (const double* v) noexcept
{
    LanePair p;
    std::memcpy (&p, v, sizeof p);
    return p;
}

inline void storePair (double* v, LanePair p) noexcept
{
    std::memcpy (v, &p, sizeof p);
}

inline LanePair splat (double v) noexcept
{
    return LanePair { v, v };
}

/** fixDenorm of both lanes. An exponent field of 0 or 1 is exactly a magnitude below 2^-1021;
    NaN fails the comparison as it fails the field test, and zeros keep their sign. */
inline LanePair fixDenormLanes (LanePair x) noexcept
{
    const auto magnitude = (LanePair) ((LanePairBits) x & LanePairBits { INT64_MAX, INT64_MAX });
    const LanePairBits tiny = (magnitude < splat (0x1p-1021)) & (x != splat (0.0));
    return (LanePair) ((LanePairBits) x & ~tiny);
}

} // namespace Braidmix::dsp
