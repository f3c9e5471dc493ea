#include "Drilla.h"

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** How many chunks a group holds for an X: 16 at 0 down to 4 at 1 (fractional between). */
    double groupLengthFor (double x) noexcept
    {
        return 12.0 * (1.0 - x) + 4.0;
    }
} // namespace

DrillaState::DrillaState()
{
    reset (44100.0, 64);
}

void DrillaState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    lineA.clear();
    lineB.clear();
    sampleCount = 0.0;
    mix = 0.0;
    chunkCount = 0.0;
    tempo = 120.0;
    beats.forget();
}

double DrillaState::chunkBeats (int n) noexcept
{
    switch (n)
    {
        case 1: return 0.015625;
        case 2: return 0.03125;
        case 3: return 0.0625;
        case 4: return 0.125;
        case 5: return 0.25;
        case 6: return 0.5;
        default: return n >= 7 ? 1.0 : 0.0;
    }
}

double DrillaState::beatsFor (double x) noexcept
{
    // truncToInt32 keeps a NaN or huge X defined (it lands in the "no chunk" row).
    return chunkBeats (truncToInt32 (std::round (6.0 * fixNan (x) + 1.0)));
}

int DrillaState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    const auto beatMs = 60000.0 / clampControl (tempo, 1.0, 999.0);
    const auto k60 = slideCoefficient (sampleRate, 60.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];
        const auto x = inX[i];

        slide (mix, inY[i], k60);

        const auto chunkLength = sampleRate * 0.001 * beats (x, beatsFor) * beatMs;

        const auto boundary = countSample (sampleCount, chunkLength);

        // Fractional lengths carry their remainders over, so the grid stays on tempo on average.
        const auto groupLength = groupLengthFor (x);
        chunkCount = fixDenorm (chunkCount + (boundary ? 1.0 : 0.0));
        if (groupLength > 0.0 && chunkCount >= groupLength)
            chunkCount = chunkCount - std::trunc (chunkCount / groupLength) * groupLength;

        const auto delay = std::trunc (chunkCount) * chunkLength;

        outR[i] = dryWet (right, lineA.readLinear (delay), mix);
        outL[i] = dryWet (left, lineB.readLinear (delay), mix);

        lineA.write (right);
        lineB.write (left);
        lineB.step();
        lineA.step();
    }

    return error;
}

double DrillaState::tailSeconds (const TailSettings& s) noexcept
{
    // No feedback: the last repeat of a group reads at most a group of chunks back (the line's
    // length at most).
    const auto x = clampControl (s.x, 0.0, 1.0);
    const auto chunk = beatsFor (x) * 60.0 / s.bpm;
    const auto group = std::ceil (groupLengthFor (x));
    return std::fmin (group * chunk, samplesToSeconds (lineLength, s.sampleRate));
}

std::string drillaChunkReadout (double x)
{
    return readout::noteValue (DrillaState::beatsFor (x));
}

} // namespace Braidmix::dsp
