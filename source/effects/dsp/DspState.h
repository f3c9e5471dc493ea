#pragma once

// The record every effect module starts with: its sample rate, vector size and status, and the
// first steps of the block protocol. What a module adds to it (construction,
// reset, perform, the tempo) is the DspModule concept, which the wrapper checks. A module's
// reset() calls resetCommon() first, and its perform() begins with
// `if (! beginBlock (inputs, outputs, n)) return error;`.

#include "StereoBlock.h"

#include <cstdint>

namespace Braidmix::dsp
{

/** Status that a module returns, and keeps returning until its next reset, after missing arrays. */
constexpr int kDspErrorNullBuffer = 101;

struct DspState
{
    // Every record starts with these; reset() sets them.
    double sampleRate = 44100.0;
    int vectorSize = 64; // perform() stores each block's sample count here
    int error = 0; // 0 while the module runs; anything else, perform() returns at once

    /** True for PING-PONG, DRILLA and BOT DELAY, whose wrapper feeds them the host tempo. */
    static constexpr bool followsTempo = false;

protected:
    DspState() = default;
    ~DspState() = default;
    DspState (const DspState&) = delete;
    DspState& operator= (const DspState&) = delete;

    /** The part of reset() common to every module: sample rate, vector size, status. */
    void resetCommon (double newSampleRate, int newVectorSize) noexcept
    {
        sampleRate = newSampleRate;
        vectorSize = newVectorSize;
        error = 0;
    }

    /** Steps 1 to 3 of the block protocol. False means: return `error` without writing. */
    bool beginBlock (const double* const* inputs, const double* const* outputs, int n) noexcept
    {
        vectorSize = n;
        if (error != 0)
            return false;
        if (inputs == nullptr || outputs == nullptr
            || inputs[0] == nullptr || inputs[1] == nullptr || inputs[2] == nullptr || inputs[3] == nullptr
            || outputs[0] == nullptr || outputs[1] == nullptr)
        {
            error = kDspErrorNullBuffer;
            return false;
        }
        return true;
    }
};

/** Base of the three modules with a "tempo" parameter (beats per minute, 20..999). */
struct TempoDspState : DspState
{
    static constexpr bool followsTempo = true;

    double tempo = 120.0;

    /** A tempo within 20..999; a NaN tempo from a confused host falls to the lower bound instead of
        poisoning the delays. */
    static double clampTempo (double bpm) noexcept { return bpm > 999.0 ? 999.0 : (bpm >= 20.0 ? bpm : 20.0); }

    void setTempo (double bpm) noexcept { tempo = clampTempo (bpm); }

protected:
    TempoDspState() = default;
};

} // namespace Braidmix::dsp
