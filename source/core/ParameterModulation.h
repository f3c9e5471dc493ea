#pragma once

#include "ParameterTable.h"

#include <array>
#include <atomic>

namespace Braidmix
{

/**
    Offsets that a host's modulation adds to X, Y (every slot) and Dry/Wet while processing, in the
    parameters' own units. They never touch the parameters themselves, so the stored value, the
    state and what the editor shows stay the automated value. All zero unless a host modulates.
*/
struct ParameterModulation
{
    /** X and Y of every slot, index = slot. */
    PerAxis<std::array<std::atomic<float>, numSlots>> control {};
    std::atomic<float> dryWet { 0.0f };

    /** The offset of the parameter at this host index (slot parameters first, then the globals),
        or nullptr for a parameter that takes no modulation. */
    std::atomic<float>* forParameterIndex (int index) noexcept
    {
        if (index >= 0 && index < numSlots * numSlotParameters)
        {
            const auto slot = (size_t) (index / numSlotParameters);
            const auto kind = index % numSlotParameters;
            for (auto axis : bothAxes)
                if (kind == axisParameterKinds[axis].control)
                    return &control[axis][slot];
            return nullptr;
        }
        return index == numSlots * numSlotParameters + GlobalParameter::dryWet ? &dryWet : nullptr;
    }

    void clear() noexcept
    {
        for (auto axis : bothAxes)
            for (auto& offset : control[axis])
                offset.store (0.0f, std::memory_order_relaxed);
        dryWet.store (0.0f, std::memory_order_relaxed);
    }

    /** The value with its offset, kept inside [minimum, maximum]; exactly the value when unmodulated. */
    static float apply (float value, const std::atomic<float>* offset, float minimum, float maximum) noexcept
    {
        if (offset == nullptr)
            return value;
        const auto amount = offset->load (std::memory_order_relaxed);
        if (amount == 0.0f)
            return value;
        const auto sum = value + amount;
        return sum != sum ? value : (sum < minimum ? minimum : (sum > maximum ? maximum : sum));
    }
};

} // namespace Braidmix
