#pragma once

#include "DspData.h"

#include <bit>
#include <cmath>
#include <cstdint>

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
    bool wrapped = false; // the ring has gone round since the last clear: every slot may hold a sample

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
        if (readIndex + 1 == size)
        {
            readIndex = 0;
            wrapped = true;
        }
        else
        {
            readIndex = readIndex + 1;
        }
    }

    /** The sample k steps back, for a fixed tap with 1 <= k <= maxDelay: the same sample as
        readStep (k - 0.5), without the clamping that can never apply to such a tap. */
    double readTap (int k) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        return memory[(readIndex + size - k) & wrapMask];
    }

    // The reads run several times per sample in the delay effects: they live here to be inlined.
    double readStep (double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locate (d, readIndex != writeIndex ? 1 : 0, i, t);
        return memory[i & wrapMask];
    }

    double readLinear (double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locate (d, readIndex != writeIndex ? 1 : 0, i, t);
        const auto y0 = memory[i & wrapMask];
        const auto y1 = memory[(i + 1) & wrapMask];
        return y0 + (y1 - y0) * t;
    }

    double readCubic (double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locate (d, (readIndex != writeIndex ? 1 : 0) + 1, i, t);
        const auto y0 = memory[i & wrapMask];
        const auto y1 = memory[(i + 1) & wrapMask];
        const auto y2 = memory[(i + 2) & wrapMask];
        const auto y3 = memory[(i + 3) & wrapMask];
        const auto a = y3 - y2 - y0 + y1;
        // t² is a plain product, t³ a pow(): the two must stay as written for bit-exact output.
        // While the delay is settled t stays the same, so the pow() is remembered for the last t
        // (by bit pattern, so that -0 and +0 keep their own cubes).
        if (std::bit_cast<std::uint64_t> (t) != std::bit_cast<std::uint64_t> (cubeOf))
        {
            cubeOf = t;
            cube = std::pow (t, 3.0);
        }
        return (y0 - y1 - a) * (t * t) + a * cube + (y2 - y0) * t + y1;
    }

private:
    // readCubic's last fraction and its cube; pow (0, 3) is 0, so the pair starts consistent.
    mutable double cubeOf = 0.0;
    mutable double cube = 0.0;

    /** Steps 1 to 3 of every read: the clamped delay's integer position and fraction. */
    void locate (double d, int floorDelay, int& index, double& fraction) const noexcept
    {
        const auto lowest = static_cast<double> (floorDelay);
        auto clamped = d > lowest ? d : lowest; // max(floor, d): NaN falls to the floor
        if (static_cast<double> (maxDelay) < clamped)
            clamped = static_cast<double> (maxDelay);

        const auto q = static_cast<double> (readIndex) + static_cast<double> (size) - clamped;
        index = static_cast<int> (q);
        fraction = q - static_cast<double> (index);
    }
};

} // namespace Braidmix::dsp
