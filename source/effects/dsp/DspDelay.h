#pragma once

#include "DspData.h"

namespace Braidmix::dsp
{

/**
    A power-of-two ring of samples. The first reset fixes its size (modules do that at
    construction, at 44100 Hz); later resets only clear it, so nothing is allocated on the
    audio thread. In every sample an effect reads, then writes once, then steps once.
*/
struct DspDelay
{
    double* memory = nullptr;
    int size = 0;
    int wrapMask = 0;
    int maxDelay = 0;
    int readIndex = 0;
    int writeIndex = 0;
    DspData data;
    bool created = false;

    void reset (int requestedSize);

    void write (double x) noexcept
    {
        if (memory == nullptr)
            return; // a line whose allocation failed swallows its input
        writeIndex = readIndex;
        memory[readIndex] = x;
    }

    void step() noexcept
    {
        if (memory == nullptr)
            return;
        readIndex = readIndex + 1 == size ? 0 : readIndex + 1;
    }

    double readStep (double d) const noexcept;
    double readLinear (double d) const noexcept;
    double readCubic (double d) const noexcept;

private:
    /** Steps 1 to 3 of every read: the clamped delay's integer position and fraction. */
    void locate (double d, int floorDelay, int& index, double& fraction) const noexcept;
};

} // namespace Braidmix::dsp
