#pragma once

#include <bit>
#include <cstdint>

namespace Braidmix::dsp
{

/** Bit-for-bit equality of two doubles. Unlike ==, it tells -0 from +0 and matches a NaN with
    itself. It is the one rule by which the runtime decides that a remembered result still holds:
    a pure computation fed the same bits gives the same bits, so reusing its result can never
    change the output, whatever the values are. */
inline bool sameBits (double a, double b) noexcept
{
    return std::bit_cast<std::uint64_t> (a) == std::bit_cast<std::uint64_t> (b);
}

} // namespace Braidmix::dsp
