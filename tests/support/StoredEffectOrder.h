#pragma once

// The effect names by type index, as presets and host states store the index: written here once,
// apart from the effect table, so that the tests notice when the table's order moves.

#include <array>

namespace braidmix_test
{

inline constexpr std::array<const char*, 24> storedEffectOrder {
    "THRU",
    "PAN AMP",
    "PING-PONG",
    "METALIZER",
    "RING TRASHER",
    "CHORE",
    "DRILLA",
    "PEAK EQ",
    "NOTCH EQ",
    "LPF",
    "HPF",
    "BPF",
    "SCREAMO",
    "BOT DELAY",
    "LOFI",
    "VERB",
    "PITCHA",
    "RING",
    "PHASED",
    "SATURATE",
    "FOLD",
    "TRANSIENT",
    "VOWEL",
    "SPECTRE",
};

} // namespace braidmix_test
