#pragma once

namespace Braidmix::dsp
{

/**
    The one way a fast path splits a block, and why what it then does is exact.

    A chunked fast path runs the block in chunks of at most chunkSize samples and, inside a
    chunk, in passes: first everything that follows only the controls (glides, remembered
    curves, phases), then the audio, then the library calls whose results nothing in the chunk
    feeds back into (the tanh of an output or of a feedback sample), then whatever takes those
    results (the writes into a feedback line). Library calls get passes of their own because a
    call inside the audio loop makes the compiler save and restore every live register around it.

    Each pass runs its samples in order, and every value is computed by the same expression, from
    the same operands, as in the in-order loop; only the interleaving of independent work changes.
    That holds, and the chunked output is the in-order output bit for bit, when:

    1. no pass reads what a later pass of the same chunk writes: the control pass reads no audio,
       a library-call pass only the arguments stored for it;
    2. reads of a delay line that run ahead of the chunk's writes land on no slot those writes
       fill (DspDelay::ReadAhead::mayRunAhead); a chunk where that may fail runs in order;
    3. reads at an unchanging delay taken as a run are the reads located one by one
       (DspDelay's runs check it per chunk), and vector lanes carry independent channels
       operation for operation (LanePair).

    Every module with a fast path keeps its plain in-order loop beside it as performReference(),
    the definition the fast path must match; a test runs both over random control sequences and
    block sizes and compares every bit.
*/
template <int chunkSize>
class Chunks
{
public:
    explicit Chunks (int numSamples) noexcept : total (numSamples) {}

    /** `for (const auto [start, count] : Chunks<32> (n))` visits [0, n) in order, count samples
        from start at a time (chunkSize, or fewer in the last chunk). A plain loop rather than a
        callback, so the loop's locals stay in registers. */
    struct Chunk
    {
        int start, count;
    };

    class Iterator
    {
    public:
        Iterator (int first, int numSamples) noexcept : start (first), total (numSamples) {}
        Chunk operator*() const noexcept { return { start, total - start < chunkSize ? total - start : chunkSize }; }
        Iterator& operator++() noexcept
        {
            start += chunkSize;
            return *this;
        }
        bool operator!= (const Iterator& end) const noexcept { return start < end.start; }

    private:
        int start, total;
    };

    Iterator begin() const noexcept { return { 0, total }; }
    Iterator end() const noexcept { return { total, total }; }

private:
    int total;
};

} // namespace Braidmix::dsp
