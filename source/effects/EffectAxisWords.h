#pragma once

#include "EffectTable.h"

#include <array>

namespace Braidmix
{

/** What X and Y do in one effect, in a word each, as the pad's readout names them. */
struct EffectAxisWords
{
    const char* x;
    const char* y;
};

/** By effect type index, in the order of the effect table. Where an axis moves several things
    (SCREAMO's Y sets resonance and drive), the word names the one a player hears most. */
inline constexpr std::array<EffectAxisWords, numEffectTypes> effectAxisWords { {
    { "X", "Y" }, // THRU: nothing to name
    { "BALANCE", "GAIN" }, // PAN AMP
    { "TIME", "FEEDBACK" }, // PING-PONG
    { "TIME", "FEEDBACK" }, // METALIZER: comb time, loop drive
    { "PITCH", "MIX" }, // RING TRASHER
    { "RATE", "FEEDBACK" }, // CHORE
    { "CHUNK", "MIX" }, // DRILLA
    { "FREQUENCY", "BOOST" }, // PEAK EQ
    { "FREQUENCY", "GAIN" }, // NOTCH EQ: -24 dB at Y = 0 up to 0 dB
    { "CUTOFF", "RESONANCE" }, // LPF
    { "CUTOFF", "RESONANCE" }, // HPF
    { "CUTOFF", "RESONANCE" }, // BPF
    { "CUTOFF", "RESONANCE" }, // SCREAMO
    { "TIME", "FEEDBACK" }, // BOT DELAY: feedback and pitch rise together
    { "RATE", "BITS" }, // LOFI: sample rate reduction, quantisation levels
    { "DECAY", "MIX" }, // VERB
    { "PITCH", "MIX" }, // PITCHA
    { "PITCH", "MIX" }, // RING
    { "FREQUENCY", "FEEDBACK" }, // PHASED
    { "DRIVE", "MIX" }, // SATURATE
    { "DRIVE", "MIX" }, // FOLD
    { "RELEASE", "SENSITIVITY" }, // TRANSIENT
    { "VOWEL", "RESONANCE" }, // VOWEL
    { "PITCH", "SPACING" }, // SPECTRE: fundamental, distance between taps
} };

} // namespace Braidmix
