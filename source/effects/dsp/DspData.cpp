#include "DspData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Braidmix::dsp
{

namespace
{
    double* allocateZeroed (int frames)
    {
        if (frames <= 0)
            return nullptr;
        if (DspData::failAllocationsAbove != 0 && static_cast<std::size_t> (frames) > DspData::failAllocationsAbove)
            return nullptr;
        return static_cast<double*> (std::calloc (static_cast<std::size_t> (frames), sizeof (double)));
    }
} // namespace

DspData::~DspData()
{
    std::free (samples);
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
            std::free (samples);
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
            std::free (samples);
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
