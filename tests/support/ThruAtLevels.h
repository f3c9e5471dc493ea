#pragma once

// What the plug-in must play through a chain of THRU slots at fixed levels: the dry signal mixed
// with the DC-blocked input after the input and output gains. Written from the frame's parts, so a
// session that opens at its saved levels can be held to it from its first sample.

#include "effects/dsp/DcBlocker.h"
#include "effects/dsp/EqualPowerMix.h"

#include <cmath>
#include <vector>

namespace braidmix_test
{

/** The levels of the frame: input and output gain in dB, the mix in percent. */
struct FrameLevels
{
    float inputDb = 0.0f, outputDb = 0.0f, mixPercent = 100.0f;
};

/** A session turned well away from 0 dB and fully wet. */
inline constexpr FrameLevels quietLevels { -20.0f, -40.0f, 20.0f };

/** One channel of input through the THRU chain at fixed levels, from a fresh start. */
inline std::vector<float> thruAtLevels (const std::vector<float>& input, FrameLevels levels, double sampleRate)
{
    const auto gain = [] (float dB) { return std::pow (10.0f, 0.05f * dB); };
    Braidmix::dsp::DcBlocker dc;
    dc.prepare (sampleRate);
    std::vector<float> out;
    out.reserve (input.size());
    for (const auto x : input)
    {
        auto wet = x * gain (levels.inputDb);
        dc.process (&wet, 1);
        out.push_back (Braidmix::dsp::equalPowerMix (x, wet * gain (levels.outputDb), levels.mixPercent * 0.01f));
    }
    return out;
}

/** The largest difference between two signals over their common length. */
inline float worstDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    float worst = 0.0f;
    for (size_t i = from; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

} // namespace braidmix_test
