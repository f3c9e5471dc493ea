#pragma once

#include <array>
#include <cstddef>

namespace Braidmix
{

/** The pad's two axes. Each slot has an X and a Y value, and an X and a Y step sequencer. */
enum class Axis
{
    x = 0,
    y = 1
};

inline constexpr std::array<Axis, 2> bothAxes { Axis::x, Axis::y };

inline constexpr const char* axisLetter (Axis axis) noexcept { return axis == Axis::x ? "X" : "Y"; }

/** One value for each axis, indexed by Axis. */
template <typename T>
struct PerAxis
{
    std::array<T, 2> values {};

    constexpr T& operator[] (Axis axis) noexcept { return values[(size_t) axis]; }
    constexpr const T& operator[] (Axis axis) const noexcept { return values[(size_t) axis]; }

    bool operator== (const PerAxis&) const = default;
};

/** What the upper part of a slot shows: the pad, or one of the two step sequences. The numbers
    are the ones stored in the processor's view modes and in saved sessions. */
enum class ViewMode
{
    pad = 0,
    xSequence = 1,
    ySequence = 2
};

inline constexpr ViewMode sequenceViewOf (Axis axis) noexcept
{
    return axis == Axis::x ? ViewMode::xSequence : ViewMode::ySequence;
}

/** The view mode stored as a number, with anything unknown read as the pad. */
inline constexpr ViewMode viewModeFromNumber (int number) noexcept
{
    return number == 1 ? ViewMode::xSequence : number == 2 ? ViewMode::ySequence
                                                           : ViewMode::pad;
}

} // namespace Braidmix
