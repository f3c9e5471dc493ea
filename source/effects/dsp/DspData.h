#pragma once

#include <cstddef>

namespace Braidmix::dsp
{

/** An owned block of double samples: frames × channels, channels always 1 after a resize. */
struct DspData
{
    int frames = 0;
    int channels = 1;
    double* samples = nullptr;

    DspData() = default;
    ~DspData();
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
