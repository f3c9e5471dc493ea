#include "DspDelay.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Braidmix::dsp
{

void DspDelay::reset (int requestedSize)
{
    if (! created)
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
        if (data.frames != size)
        {
            std::fputs ("delay memory size error\n", stderr);
            memory = nullptr;
            readIndex = writeIndex = 0;
            return;
        }

        memory = data.samples;
        readIndex = writeIndex = 0;
        wrapMask = size - 1;
        return;
    }

    if (memory != nullptr)
        std::memset (memory, 0, sizeof (double) * static_cast<std::size_t> (size));
    readIndex = writeIndex = 0;
}

void DspDelay::locate (double d, int floorDelay, int& index, double& fraction) const noexcept
{
    const auto lowest = static_cast<double> (floorDelay);
    auto clamped = d > lowest ? d : lowest; // max(floor, d): NaN falls to the floor
    if (static_cast<double> (maxDelay) < clamped)
        clamped = static_cast<double> (maxDelay);

    const auto q = static_cast<double> (readIndex) + static_cast<double> (size) - clamped;
    index = static_cast<int> (q);
    fraction = q - static_cast<double> (index);
}

double DspDelay::readStep (double d) const noexcept
{
    if (memory == nullptr)
        return 0.0;
    int i;
    double t;
    locate (d, readIndex != writeIndex ? 1 : 0, i, t);
    return memory[i & wrapMask];
}

double DspDelay::readLinear (double d) const noexcept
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

double DspDelay::readCubic (double d) const noexcept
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
    return (y0 - y1 - a) * (t * t) + a * std::pow (t, 3.0) + (y2 - y0) * t + y1;
}

} // namespace Braidmix::dsp
