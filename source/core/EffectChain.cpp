/*
 * Builds one EffectSlot per entry of slotValues and keeps each slot's Type parameter, then
 * forwards prepare and reset to every slot, with prepare also telling each slot its position in
 * the chain.
 */
#include "EffectChain.h"

namespace Braidmix
{

EffectChain::EffectChain (const std::array<SlotParameterValues, numSlots>& slotValues)
{
    for (size_t s = 0; s < slotValues.size(); ++s)
    {
        const auto& v = slotValues[s];
        slots.push_back (std::make_unique<EffectSlot> (v.axes, v.bypass));
        typeValues[s] = v.type;
    }
}

void EffectChain::prepare (double sampleRate, int maximumBlockSize)
{
    for (size_t position = 0; position < slots.size(); ++position)
        slots[position]->prepare (sampleRate, maximumBlockSize, (int) position);
}

void EffectChain::reset() noexcept
{
    for (auto& slot : slots)
        slot->reset();
}

} // namespace Braidmix
