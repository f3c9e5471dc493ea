#pragma once

#include <cstddef>
#include <memory>

namespace Braidmix::dsp
{

/** Gives a block of samples back the way DspData took it: a large one to the system, a small one
    to the heap. It carries the block's size, which the system needs to unmap it. */
struct DspDataRelease
{
    std::size_t bytes = 0;
    void operator() (double* block) const noexcept;
};

/** An owned block of double samples: frames × channels, channels always 1 after a resize. */
struct DspData
{
    using Block = std::unique_ptr<double[], DspDataRelease>;

    int frames = 0;
    int channels = 1;
    Block samples;

    DspData() = default;
    DspData (const DspData&) = delete;
    DspData& operator= (const DspData&) = delete;

    /** Resizes the block (zeroed), falling back to smaller sizes when memory runs out. */
    void resize (int newFrames);

    /** The table variant: allocates or grows, falling back to 512 frames; zeroes the block. */
    void resizeTable (int newFrames);

    /** Largest block a resize hands out: 256 MB of doubles. */
    static constexpr int maxFrames = 33554432;

    /** Test hook: when non-zero, allocations of more than this many frames fail. */
    static inline std::size_t failAllocationsAbove = 0;
};

} // namespace Braidmix::dsp
