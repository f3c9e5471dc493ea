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

    /** Where readLinear (d) would read with the read position at `at`, `atWrite` telling
        whether that is also the last write's slot (as after a reset): the unmasked slot of the
        first sample and the fraction. Lets a caller that reads at a fixed delay work out a run of
        reads at once. */
    void locateLinearAt (double d, int at, bool atWrite, int& index, double& fraction) const noexcept
    {
        locateFrom (at, d, atWrite ? 0 : 1, index, fraction);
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

    /** readLinear (d) of two lines at once, for stereo pairs that share their delay and step
        together: the same position serves both. Lines in any other state get two reads. */
    static void readLinearPair (const DspDelay& a, const DspDelay& b, double d, double& ya, double& yb) noexcept
    {
        if (! sameState (a, b))
        {
            ya = a.readLinear (d);
            yb = b.readLinear (d);
            return;
        }
        int i;
        double t;
        a.locate (d, a.readIndex != a.writeIndex ? 1 : 0, i, t);
        const auto a0 = a.memory[i & a.wrapMask];
        const auto a1 = a.memory[(i + 1) & a.wrapMask];
        const auto b0 = b.memory[i & b.wrapMask];
        const auto b1 = b.memory[(i + 1) & b.wrapMask];
        ya = a0 + (a1 - a0) * t;
        yb = b0 + (b1 - b0) * t;
    }

    double readCubic (double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locate (d, (readIndex != writeIndex ? 1 : 0) + 1, i, t);
        return cubicAt (i, t, cubeOf3 (t));
    }

    /** readCubic (d) of two lines at once, for stereo pairs that share their delay and step
        together: the same position, fraction and cube serve both. Lines in any other state
        simply get two reads. */
    static void readCubicPair (const DspDelay& a, const DspDelay& b, double d, double& ya, double& yb) noexcept
    {
        if (! sameState (a, b))
        {
            ya = a.readCubic (d);
            yb = b.readCubic (d);
            return;
        }
        int i;
        double t;
        a.locate (d, (a.readIndex != a.writeIndex ? 1 : 0) + 1, i, t);
        const auto cube = a.cubeOf3 (t);
        ya = a.cubicAt (i, t, cube);
        yb = b.cubicAt (i, t, cube);
    }

    /** Both lines hold memory and would locate any delay at the same slot and fraction. */
    static bool sameState (const DspDelay& a, const DspDelay& b) noexcept
    {
        return a.memory != nullptr && b.memory != nullptr && a.readIndex == b.readIndex && a.writeIndex == b.writeIndex
               && a.size == b.size && a.maxDelay == b.maxDelay;
    }

    /** For a caller that reads readCubic (d) in each of the next `count` samples (each followed
        by the sample's write and step) at an unchanging d: whether those reads take the four
        samples from slots first, first + 1, ... at one and the same fraction, without wrapping
        round the ring. Then it gives the first slot, the fraction and its cube, and the reads
        are cubicAt (first + j, t, tCubed) for j = 0 .. count - 1.

        The slot and fraction come from readIndex + size - d in double arithmetic. Going one
        step on adds exactly 1 to that difference as long as it stays within one power of two,
        so the run holds when its first and last reads agree on the fraction and lie count - 1
        slots apart: both are located the literal way and compared. */
    bool cubicRun (double d, int count, int& first, double& t, double& tCubed) const noexcept
    {
        if (memory == nullptr || count < 1)
            return false;
        const auto lastRead = readIndex + count - 1;
        if (lastRead >= size)
            return false;
        double lastT;
        int last;
        locateFrom (readIndex, d, (readIndex != writeIndex ? 1 : 0) + 1, first, t);
        locateFrom (lastRead, d, (count == 1 && readIndex == writeIndex ? 0 : 1) + 1, last, lastT);
        if (last != first + (count - 1) || std::bit_cast<std::uint64_t> (lastT) != std::bit_cast<std::uint64_t> (t))
            return false;
        first &= wrapMask;
        if (first + count + 2 > wrapMask)
            return false;
        tCubed = cubeOf3 (t);
        return true;
    }

    /** cubicAt for two lines at once, from the slots a and b on (lines that step together read
        the same slot), given t, t × t and pow (t, 3): lane by lane the very operations of the
        scalar expression. */
    static void cubicPairAt (const double* a, const double* b, double t, double tSquared, double tCubed, double& ya,
        double& yb) noexcept
    {
        using Pair = double __attribute__ ((vector_size (16)));
        const Pair y0 { a[0], b[0] };
        const Pair y1 { a[1], b[1] };
        const Pair y2 { a[2], b[2] };
        const Pair y3 { a[3], b[3] };
        const auto k = y3 - y2 - y0 + y1;
        const auto y = (y0 - y1 - k) * tSquared + k * tCubed + (y2 - y0) * t + y1;
        ya = y[0];
        yb = y[1];
    }

private:
    /** pow (t, 3), remembered for the last t. While the delay is settled t stays the same, so the
        pow() runs only when it moves (compared by bit pattern, so that -0 and +0 keep their own
        cubes). */
    double cubeOf3 (double t) const noexcept
    {
        if (std::bit_cast<std::uint64_t> (t) != std::bit_cast<std::uint64_t> (cubeOf))
        {
            cubeOf = t;
            cube = std::pow (t, 3.0);
        }
        return cube;
    }

    /** The cubic through the four samples from i on, at fraction t. t² is a plain product,
        t³ a pow(): the two must stay as written for bit-exact output. */
    double cubicAt (int i, double t, double tCubed) const noexcept
    {
        const auto y0 = memory[i & wrapMask];
        const auto y1 = memory[(i + 1) & wrapMask];
        const auto y2 = memory[(i + 2) & wrapMask];
        const auto y3 = memory[(i + 3) & wrapMask];
        const auto a = y3 - y2 - y0 + y1;
        return (y0 - y1 - a) * (t * t) + a * tCubed + (y2 - y0) * t + y1;
    }

    // readCubic's last fraction and its cube; pow (0, 3) is 0, so the pair starts consistent.
    mutable double cubeOf = 0.0;
    mutable double cube = 0.0;

    /** Steps 1 to 3 of every read: the clamped delay's integer position and fraction. */
    void locate (double d, int floorDelay, int& index, double& fraction) const noexcept
    {
        locateFrom (readIndex, d, floorDelay, index, fraction);
    }

    void locateFrom (int at, double d, int floorDelay, int& index, double& fraction) const noexcept
    {
        const auto lowest = static_cast<double> (floorDelay);
        auto clamped = d > lowest ? d : lowest; // max(floor, d): NaN falls to the floor
        if (static_cast<double> (maxDelay) < clamped)
            clamped = static_cast<double> (maxDelay);

        const auto q = static_cast<double> (at) + static_cast<double> (size) - clamped;
        index = static_cast<int> (q);
        fraction = q - static_cast<double> (index);
    }
};

} // namespace Braidmix::dsp
