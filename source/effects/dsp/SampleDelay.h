#pragma once

#include <array>
#include <cstddef>

namespace Braidmix::dsp
{

/** A whole-sample delay of up to MaxDelay samples in fixed storage, applied in place: what lines a
    signal up with one that went through the High quality filters. */
template <typename Sample, int MaxDelay>
class SampleDelay
{
    static_assert (MaxDelay > 0);

public:
    explicit SampleDelay (int delayInSamples = 0) noexcept { setDelay (delayInSamples); }

    /** Within 0..MaxDelay; clears the line. */
    void setDelay (int delayInSamples) noexcept
    {
        delay = delayInSamples < 0 ? 0 : (delayInSamples > MaxDelay ? MaxDelay : delayInSamples);
        reset();
    }

    int getDelay() const noexcept { return delay; }

    void reset() noexcept
    {
        line.fill (Sample {});
        position = 0;
    }

    void process (Sample* samples, int n) noexcept
    {
        if (delay == 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            const auto older = line[(size_t) position];
            line[(size_t) position] = samples[i];
            samples[i] = older;
            if (++position == delay)
                position = 0;
        }
    }

    /** Takes the samples in without giving anything out: keeps the line's history current while
        another path makes the delayed signal. */
    void feed (const Sample* samples, int n) noexcept
    {
        if (delay == 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            line[(size_t) position] = samples[i];
            if (++position == delay)
                position = 0;
        }
    }

private:
    std::array<Sample, (size_t) MaxDelay> line {};
    int delay = 0;
    int position = 0;
};

} // namespace Braidmix::dsp
