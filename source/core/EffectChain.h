#pragma once

#include "EffectSlot.h"
#include "StepRows.h"
#include "effects/dsp/Tail.h"

namespace Braidmix
{

/** Everything one slot needs from the processor's parameters. */
struct SlotParameterValues
{
    PerAxis<AxisControls> axes;
    const std::atomic<float>* type = nullptr;
    const std::atomic<float>* bypass = nullptr;
};

/** The six slots in order, each running the effect its Type parameter selects. */
class EffectChain
{
public:
    explicit EffectChain (const std::array<SlotParameterValues, numSlots>& slotValues);

    void prepare (double sampleRate, int maximumBlockSize);
    /** Every slot's EffectSlot::reset(). */
    void reset() noexcept;

    /** Standard or High quality for every slot, from the next prepare(). */
    void setHighQuality (bool high) noexcept
    {
        for (auto& slot : slots)
            slot->setHighQuality (high);
    }

    /** What the chain delays by in High quality, in samples: every slot delays alike. */
    static constexpr int highQualityLatency = numSlots * dsp::highQualityLatency;

    EffectSlot& getSlot (int index) noexcept { return *slots[(size_t) index]; }
    int getNumSlots() const noexcept { return (int) slots.size(); }

    /** The slot's Type parameter rounded to the nearest integer. */
    int getTypeIndex (int slot) const noexcept { return juce::roundToInt (typeValues[(size_t) slot]->load()); }

    /** How long the chain sounds on once its input stops: the slots' tails one after the other,
        each slot's steps from the rows given (and its pads, when they play between notes). Endless
        if any slot's is. */
    double tailSeconds (const StepRows& steps, double bpm, double sampleRate, bool padsPlayToo) const noexcept
    {
        double total = 0.0;
        for (size_t s = 0; s < slots.size() && total < dsp::endlessTail; ++s)
        {
            PerAxis<const EffectSlot::StepRow*> rows;
            for (auto axis : bothAxes)
                rows[axis] = &steps.of (axis)[s];
            total += slots[s]->tailSeconds (getTypeIndex ((int) s), rows, bpm, sampleRate, padsPlayToo);
        }
        return total;
    }

    /** Runs slot `slot` on the buffer with the effect its Type parameter selects. */
    void processSlot (int slot, juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* playHead,
                      const SequencerTrigger& trigger)
    {
        slots[(size_t) slot]->process (buffer, getTypeIndex (slot), playHead, trigger);
    }

private:
    std::vector<std::unique_ptr<EffectSlot>> slots;
    std::array<const std::atomic<float>*, numSlots> typeValues {};
};

} // namespace Braidmix
