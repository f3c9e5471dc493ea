#pragma once

#include "BitEquality.h"
#include "DspData.h"
#include "LanePair.h"

#include <cmath>

namespace Braidmix::dsp
{

struct DspDelayProbe; // defined by the tests

/**
    A power-of-two ring of samples. Its length is fixed when it is allocated: by the constructor
    that takes a length (modules do that at construction), or by the first reset (int). clear(),
    and every later reset, only empties it, so nothing is allocated on the audio thread.

    In every sample an effect reads, then writes once, then steps once. The ring's positions are
    its own: a caller that reads ahead of its writes does that through a ReadAhead cursor, and a
    caller that reads a run of samples at one delay asks for a CubicRun or LinearRun.
*/
class DspDelay
{
public:
    /** A line without memory until its first reset (int). */
    DspDelay() = default;

    /** A line of `length` samples (rounded up to a power of two), allocated now and cleared. */
    explicit DspDelay (int length) { allocate (length); }

    DspDelay (const DspDelay&) = delete;
    DspDelay& operator= (const DspDelay&) = delete;

    /** The first call allocates a line of requestedSize samples, later calls only clear it and
        ignore the size. */
    void reset (int requestedSize);

    /** Empties the line and puts both positions back to 0. */
    void clear() noexcept;

    /** False for a line whose allocation failed: it then reads 0 and swallows its input. */
    bool hasMemory() const noexcept { return memory != nullptr; }
    /** The ring's length: a power of two, at least 2. */
    int capacity() const noexcept { return size; }
    /** The longest delay a read reaches: the length asked for at allocation. */
    int longestDelay() const noexcept { return maxDelay; }
    /** The slot the current sample is written to. */
    int readPosition() const noexcept { return readIndex; }
    /** The slot last written. */
    int writePosition() const noexcept { return writeIndex; }
    /** The sample in a slot (taken modulo the length); 0 without memory. */
    double sampleAt (int slot) const noexcept { return memory == nullptr ? 0.0 : memory[slot & wrapMask]; }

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
        locateFrom (readIndex, d, floorAt (readIndex, writeIndex), i, t);
        return memory[i & wrapMask];
    }

    double readLinear (double d) const noexcept { return readLinearAt (readIndex, writeIndex, d); }

    double readCubic (double d) const noexcept { return readCubicAt (readIndex, writeIndex, d); }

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
        a.locateFrom (a.readIndex, d, floorAt (a.readIndex, a.writeIndex), i, t);
        const auto a0 = a.memory[i & a.wrapMask];
        const auto a1 = a.memory[(i + 1) & a.wrapMask];
        const auto b0 = b.memory[i & b.wrapMask];
        const auto b1 = b.memory[(i + 1) & b.wrapMask];
        ya = a0 + (a1 - a0) * t;
        yb = b0 + (b1 - b0) * t;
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
        cubicPairFrom (a, b, a.readIndex, a.writeIndex, d, ya, yb);
    }

    /** Both lines hold memory and would locate any delay at the same slot and fraction. */
    static bool sameState (const DspDelay& a, const DspDelay& b) noexcept
    {
        return sameShape (a, b) && a.readIndex == b.readIndex && a.writeIndex == b.writeIndex;
    }

    //==============================================================================
    // Runs: reads at one unchanging delay over the next samples, located once.
    //
    // A caller that reads at delay d in each of the next `count` samples (each read followed by
    // the sample's write and step) reads at q = readIndex + j + size - d for j = 0 .. count - 1.
    // The slot and fraction come from q in double arithmetic; going one step on adds exactly 1
    // to q as long as it stays within one power of two, so the reads take their samples from
    // consecutive slots at one and the same fraction when the first and the last read agree on
    // the fraction and lie count - 1 slots apart. Both are located the literal way and compared;
    // runs that would wrap round the end of the ring are refused too, so a run reads plain
    // consecutive samples. This is the whole argument for every run below.

    /** count linear reads: sample j is y0 + (y1 - y0) t over samples[j], samples[j + 1]. */
    struct LinearRun
    {
        const double* samples = nullptr;
        double t = 0.0;

        double at (int j) const noexcept
        {
            const auto y0 = samples[j];
            const auto y1 = samples[j + 1];
            return y0 + (y1 - y0) * t;
        }
    };

    /** count cubic reads over samples[j] .. samples[j + 3], sharing t, t² and t³. */
    struct CubicRun
    {
        const double* samples = nullptr;
        double t = 0.0, tSquared = 0.0, tCubed = 0.0;

        double at (int j) const noexcept { return cubic (samples + j, t, tSquared, tCubed); }
    };

    /** Whether readLinear (d) in each of the next count samples forms a run; if so, fills it. */
    bool linearRun (double d, int count, LinearRun& run) const noexcept
    {
        int first;
        double t;
        if (! locateRun (d, count, 0, 1, first, t))
            return false;
        run.samples = memory + first;
        run.t = t;
        return true;
    }

    /** Whether readCubic (d) in each of the next count samples forms a run; if so, fills it. */
    bool cubicRun (double d, int count, CubicRun& run) const noexcept
    {
        int first;
        double t;
        if (! locateRun (d, count, 1, 3, first, t))
            return false;
        run.samples = memory + first;
        run.t = t;
        run.tSquared = t * t;
        run.tCubed = cubeOf3 (t);
        return true;
    }

    /** cubicRun of two lines that step together: one location serves both. */
    static bool cubicRunPair (const DspDelay& a, const DspDelay& b, double d, int count, CubicRun& runA,
                              CubicRun& runB) noexcept
    {
        if (! sameState (a, b) || ! a.cubicRun (d, count, runA))
            return false;
        runB = runA;
        runB.samples = b.memory + (runA.samples - a.memory);
        return true;
    }

    /** Sample j of two cubic runs at the same fraction, lane by lane the very operations of the
        scalar expression. */
    static void cubicPairAt (const CubicRun& a, const CubicRun& b, int j, double& ya, double& yb) noexcept
    {
        const auto* p = a.samples + j;
        const auto* q = b.samples + j;
        const LanePair y0 { p[0], q[0] };
        const LanePair y1 { p[1], q[1] };
        const LanePair y2 { p[2], q[2] };
        const LanePair y3 { p[3], q[3] };
        const auto k = y3 - y2 - y0 + y1;
        const auto y = (y0 - y1 - k) * a.tSquared + k * a.tCubed + (y2 - y0) * a.t + y1;
        ya = y[0];
        yb = y[1];
    }

    //==============================================================================
    /**
        Reads made ahead of the writes. A chunked fast path may do all of a chunk's reads of a
        line first (stepping this cursor, not the line) and the chunk's writes afterwards (each
        followed by the line's own step), as long as no read of the chunk reaches a slot that a
        write of the chunk fills: then every read sees exactly the memory it would have seen in
        order. The write of sample j fills the slot read j, and a cubic read at delay d reaches
        up to d - 3 samples back; mayRunAhead is that condition for a whole chunk.
    */
    class ReadAhead
    {
    public:
        explicit ReadAhead (const DspDelay& lineToRead) noexcept
            : line (&lineToRead), readIndex (lineToRead.readIndex), writeIndex (lineToRead.writeIndex)
        {
        }

        /** Whether reads at this delay may run a chunk of chunkSize samples ahead of its writes.
            A NaN delay fails, and takes the in-order path. */
        static bool mayRunAhead (double delay, int chunkSize) noexcept
        {
            return delay >= static_cast<double> (chunkSize + 4);
        }

        /** The line's step, on the cursor. */
        void step() noexcept
        {
            if (line->memory == nullptr)
                return;
            readIndex = readIndex + 1 == line->size ? 0 : readIndex + 1;
        }

        /** readCubic (d) of the line, at the cursor. */
        double readCubic (double d) const noexcept { return line->readCubicAt (readIndex, writeIndex, d); }

        /** readCubicPair (d) of two lines, at their cursors. */
        static void readCubicPair (const ReadAhead& a, const ReadAhead& b, double d, double& ya, double& yb) noexcept
        {
            if (a.readIndex != b.readIndex || a.writeIndex != b.writeIndex || ! sameShape (*a.line, *b.line))
            {
                ya = a.readCubic (d);
                yb = b.readCubic (d);
                return;
            }
            cubicPairFrom (*a.line, *b.line, a.readIndex, a.writeIndex, d, ya, yb);
        }

    private:
        const DspDelay* line;
        int readIndex, writeIndex;
    };

    ReadAhead readAhead() const noexcept { return ReadAhead (*this); }

private:
    friend struct DspDelayProbe; // tests place the positions directly

    void allocate (int requestedSize);

    /** The lowest delay a read may ask for: 1 while the current sample is unwritten, 0 after its
        write (and right after a clear, when both positions are 0). */
    static int floorAt (int read, int written) noexcept { return read != written ? 1 : 0; }

    static bool sameShape (const DspDelay& a, const DspDelay& b) noexcept
    {
        return a.memory != nullptr && b.memory != nullptr && a.size == b.size && a.maxDelay == b.maxDelay;
    }

    double readLinearAt (int read, int written, double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locateFrom (read, d, floorAt (read, written), i, t);
        const auto y0 = memory[i & wrapMask];
        const auto y1 = memory[(i + 1) & wrapMask];
        return y0 + (y1 - y0) * t;
    }

    double readCubicAt (int read, int written, double d) const noexcept
    {
        if (memory == nullptr)
            return 0.0;
        int i;
        double t;
        locateFrom (read, d, floorAt (read, written) + 1, i, t);
        return cubicAt (i, t, cubeOf3 (t));
    }

    /** readCubic of two lines of the same shape read at the same positions: one location and
        one cube serve both. */
    static void cubicPairFrom (const DspDelay& a, const DspDelay& b, int read, int written, double d, double& ya,
                               double& yb) noexcept
    {
        int i;
        double t;
        a.locateFrom (read, d, floorAt (read, written) + 1, i, t);
        const auto cube = a.cubeOf3 (t);
        ya = a.cubicAt (i, t, cube);
        yb = b.cubicAt (i, t, cube);
    }

    /** Locates the first and the last read of a run (see the note above the runs) and checks
        that they make one. extraFloor is the read's floor above the linear one, reach how far
        past its first sample a read looks. */
    bool locateRun (double d, int count, int extraFloor, int reach, int& first, double& t) const noexcept
    {
        if (memory == nullptr || count < 1)
            return false;
        const auto lastRead = readIndex + count - 1;
        if (lastRead >= size)
            return false;
        int last;
        double lastT;
        // The first read may come right after a clear, when the position is also the last
        // write's; every later one follows a write and a step.
        locateFrom (readIndex, d, floorAt (readIndex, writeIndex) + extraFloor, first, t);
        locateFrom (lastRead, d, (count == 1 && readIndex == writeIndex ? 0 : 1) + extraFloor, last, lastT);
        if (last != first + (count - 1) || ! sameBits (lastT, t))
            return false;
        first &= wrapMask;
        return first + count + (reach - 1) <= wrapMask;
    }

    /** pow (t, 3), remembered for the last t. While the delay is settled t stays the same, so the
        pow() runs only when it moves (compared by bit pattern, so that -0 and +0 keep their own
        cubes). */
    double cubeOf3 (double t) const noexcept
    {
        if (! sameBits (t, cubeOf))
        {
            cubeOf = t;
            cube = std::pow (t, 3.0);
        }
        return cube;
    }

    /** The cubic through y[0] .. y[3] at fraction t. t² is a plain product, t³ a pow(): the two
        must stay as written for bit-exact output. */
    static double cubic (const double* y, double t, double tSquared, double tCubed) noexcept
    {
        const auto y0 = y[0];
        const auto y1 = y[1];
        const auto y2 = y[2];
        const auto y3 = y[3];
        const auto a = y3 - y2 - y0 + y1;
        return (y0 - y1 - a) * tSquared + a * tCubed + (y2 - y0) * t + y1;
    }

    /** The cubic through the four samples from slot i on, wrapping round the ring. */
    double cubicAt (int i, double t, double tCubed) const noexcept
    {
        const double y[4] = { memory[i & wrapMask], memory[(i + 1) & wrapMask], memory[(i + 2) & wrapMask],
                              memory[(i + 3) & wrapMask] };
        return cubic (y, t, t * t, tCubed);
    }

    /** Steps 1 to 3 of every read: the clamped delay's integer position and fraction. */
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

    double* memory = nullptr;
    int size = 0;
    int wrapMask = 0;
    int maxDelay = 0;
    int readIndex = 0;
    int writeIndex = 0;
    DspData data;
    bool created = false;
    bool wrapped = false; // the ring has gone round since the last clear: every slot may hold a sample

    // readCubic's last fraction and its cube; pow (0, 3) is 0, so the pair starts consistent.
    mutable double cubeOf = 0.0;
    mutable double cube = 0.0;
};

} // namespace Braidmix::dsp
