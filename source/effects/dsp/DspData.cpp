#include "DspData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

    double* allocateZeroed (int frames)
    {
        if (frames <= 0)
            return nullptr;
        if (DspData::failAllocationsAbove != 0 && static_cast<std::size_t> (frames) > DspData::failAllocationsAbove)
            return nullptr;
        if (bytesOf (frames) >= pageBackedBytes)
            return static_cast<double*> (mapZeroed (bytesOf (frames)));
        return static_cast<double*> (std::calloc (static_cast<std::size_t> (frames), sizeof (double)));
    }

    /** Frees a block of `frames` doubles the way allocateZeroed made it. */
    void release (double* block, int frames)
    {
        if (block == nullptr)
            return;
        if (bytesOf (frames) >= pageBackedBytes)
            unmap (block, bytesOf (frames));
        else
            std::free (block);
    }
} // namespace

DspData::~DspData()
{
    release (samples, frames * channels);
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
            std::memset (samples, 0, sizeof (double) * static_cast<std::size_t> (newFrames));
            return;
        }

        auto* block = allocateZeroed (newFrames);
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
            release (samples, frames * channels);
        }

        samples = block;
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
        auto* block = allocateZeroed (newFrames);
        if (block != nullptr)
        {
            release (samples, frames * channels);
            samples = block;
            frames = newFrames;
            channels = 1;
            return;
        }
        std::fputs ("out of memory\n", stderr);
        newFrames = 512;
    }
}

} // namespace Braidmix::dsp
