#include "DspDelay.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace Braidmix::dsp
{

void DspDelay::allocate (int requestedSize)
{
    created = true;
    maxDelay = requestedSize;

    const auto wanted = requestedSize > 2 ? requestedSize : 2;
    long long pow2 = 2;
    while (pow2 < wanted)
        pow2 <<= 1;
    // No cap at the data limit here: a longer request must fail below rather than leave a
    // ring shorter than maxDelay, whose reads would wrap onto recent samples.
    size = pow2 > INT_MAX ? INT_MAX : static_cast<int> (pow2);

    data.resize (size);
    readIndex = writeIndex = 0;
    wrapped = false;
    if (data.frames != size)
    {
        std::fputs ("delay memory size error\n", stderr);
        memory = nullptr;
        return;
    }

    memory = data.samples.get();
    wrapMask = size - 1;
}

void DspDelay::reset (int requestedSize)
{
    if (created)
        clear();
    else
        allocate (requestedSize);
}

void DspDelay::clear() noexcept
{
    // Writes only ever land at the read position, which starts at 0 after a clear and walks up:
    // until the ring wraps, nothing past it holds a sample. Clearing just that part keeps the
    // pages of a long, little-used line uncommitted, and a clear of an idle line costs nothing.
    if (memory != nullptr)
    {
        const auto used = wrapped ? size : readIndex + 1;
        std::memset (memory, 0, sizeof (double) * static_cast<std::size_t> (used));
    }
    readIndex = writeIndex = 0;
    wrapped = false;
}

} // namespace Braidmix::dsp
