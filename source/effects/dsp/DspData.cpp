#include "DspData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace Braidmix::dsp
{

namespace
{
    // Every instance keeps all its effects alive, and their delay lines add up to hundreds of MB.
    // Large blocks therefore come straight from the system as zero pages that are committed only
    // when first written: an effect that never plays costs address space, not memory. (A calloc
    // of the same size may come from a heap chunk it has to clear, committing every page.)
    constexpr std::size_t pageBackedBytes = 64 * 1024;

    void* mapZeroed (std::size_t bytes)
    {
#if defined(_WIN32)
        return VirtualAlloc (nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
        auto* p = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
#endif
    }

    void unmap (void* p, std::size_t bytes)
    {
#if defined(_WIN32)
        (void) bytes;
        VirtualFree (p, 0, MEM_RELEASE);
#else
        munmap (p, bytes);
#endif
    }

    std::size_t bytesOf (int frames)
    {
        return static_cast<std::size_t> (frames) * sizeof (double);
    }

    DspData::Block allocateZeroed (int frames)
    {
        if (frames <= 0)
            return {};
        if (DspData::failAllocationsAbove != 0 && static_cast<std::size_t> (frames) > DspData::failAllocationsAbove)
            return {};
        const auto bytes = bytesOf (frames);
        auto* block = bytes >= pageBackedBytes ? mapZeroed (bytes) : std::calloc (static_cast<std::size_t> (frames), sizeof (double));
        return DspData::Block (static_cast<double*> (block), DspDataRelease { bytes });
    }
} // namespace

void DspDataRelease::operator() (double* block) const noexcept
{
    if (block == nullptr)
        return;
    if (bytes >= pageBackedBytes)
        unmap (block, bytes);
    else
        std::free (block);
}

void DspData::resize (int newFrames)
{
    for (;;)
    {
        if (newFrames > maxFrames)
        {
            std::fputs ("warning: constraining [data] to < 256MB\n", stdout);
            newFrames = maxFrames;
        }

        if (samples != nullptr && static_cast<long long> (frames) * channels == newFrames)
        {
            channels = 1;
            frames = newFrames;
            std::memset (samples.get(), 0, sizeof (double) * static_cast<std::size_t> (newFrames));
            return;
        }

        auto block = allocateZeroed (newFrames);
        if (block == nullptr)
        {
            std::fputs ("allocating [data]: out of memory\n", stderr);
            newFrames = newFrames <= 512 ? 4 : 512;
            continue;
        }

        if (samples != nullptr)
        {
            const auto keep = newFrames < frames ? newFrames : frames;
            for (int f = 0; f < keep; ++f)
                block[f] = samples[static_cast<std::size_t> (f) * static_cast<std::size_t> (channels)];
        }

        samples = std::move (block);
        frames = newFrames;
        channels = 1;
        return;
    }
}

void DspData::resizeTable (int newFrames)
{
    if (newFrames > maxFrames)
    {
        std::fputs ("warning: resizing data to < 256MB\n", stdout);
        newFrames = maxFrames;
    }

    for (;;)
    {
        auto block = allocateZeroed (newFrames);
        if (block != nullptr)
        {
            samples = std::move (block);
            frames = newFrames;
            channels = 1;
            return;
        }
        std::fputs ("out of memory\n", stderr);
        newFrames = 512;
    }
}

} // namespace Braidmix::dsp
