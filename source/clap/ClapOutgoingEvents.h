#pragma once

#include "ClapAbi.h"
#include "core/ParameterTable.h"

#include <array>
#include <atomic>

namespace Braidmix::clapformat
{

/**
    Changes the plug-in makes to its own parameters (editor, MIDI learn, program changes), waiting
    to be told to the host from the next process or flush call. Any thread marks; the audio thread
    (or the main thread in a flush) drains. One word of flags per parameter: marking and draining
    are single atomic operations, so nothing waits and nothing allocates.
*/
class ClapOutgoingEvents
{
public:
    enum Flag : uint32_t
    {
        gestureBegin = 1u << 0,
        valueChanged = 1u << 1,
        gestureEnd = 1u << 2
    };

    void mark (int index, Flag flag) noexcept
    {
        if (index >= 0 && index < numParameters)
            pending[(size_t) index].fetch_or (flag, std::memory_order_acq_rel);
    }

    /** Calls emit (index, flags) for each parameter with something pending, and clears it. */
    template <typename Emit>
    void drain (Emit&& emit) noexcept
    {
        for (int i = 0; i < numParameters; ++i)
            if (pending[(size_t) i].load (std::memory_order_relaxed) != 0)
                if (const auto flags = pending[(size_t) i].exchange (0, std::memory_order_acq_rel); flags != 0)
                    emit (i, flags);
    }

private:
    std::array<std::atomic<uint32_t>, numParameters> pending {};
};

} // namespace Braidmix::clapformat
