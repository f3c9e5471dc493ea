#pragma once

#include "Axis.h"
#include "ParameterTable.h"
#include "StepSequencer.h"

#include <array>
#include <atomic>
#include <bit>

namespace Braidmix
{

/** Six rows (slots) of 16 step values of one axis, readable from any thread. */
using StepValueRows = std::array<std::array<std::atomic<float>, numStepsMax>, numSlots>;

/**
    The step rows of both axes, and how the sequencers on the audio thread follow them without
    reading all 192 values every block.

    Each row (slot, axis) has a revision. A writer stores the row's values first and then bumps the
    revision with release order; a Follower loads the revision with acquire order and copies the row
    into its sequencer only when the revision differs from the one it copied last. So a follower that
    sees a new revision also sees every value stored before it. A write that lands between the
    follower's revision load and its copy is copied early and then once more at the next look, which
    changes nothing. Writers may be the message thread or the audio thread itself (a program change);
    nobody waits and nothing allocates.
*/
class StepRows
{
public:
    StepRows() noexcept
    {
        for (auto axis : bothAxes)
        {
            for (auto& row : values[axis])
                for (auto& v : row)
                    v.store (0.0f, std::memory_order_relaxed);
            for (auto& revision : revisions[axis])
                revision.store (firstRevision, std::memory_order_relaxed);
        }
    }

    const StepValueRows& of (Axis axis) const noexcept { return values[axis]; }

    /** One step; true when the new value compares unequal to the old one. The followers copy the
        row again whenever its bits change, so even a zero that changes sign plays as written. */
    bool set (Axis axis, size_t slot, size_t step, float value) noexcept
    {
        const auto previous = values[axis][slot][step].exchange (value);
        if (std::bit_cast<juce::uint32> (previous) != std::bit_cast<juce::uint32> (value))
            revisions[axis][slot].fetch_add (1, std::memory_order_release);
        return previous != value;
    }

    /** Every row of both axes, each counted as changed. Rows: [axis][slot][step], any indexable. */
    template <typename Rows>
    void replaceAll (const Rows& rows) noexcept
    {
        for (auto axis : bothAxes)
            for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
            {
                for (size_t step = 0; step < (size_t) numStepsMax; ++step)
                    values[axis][slot][step].store (rows[axis][slot][step]);
                revisions[axis][slot].fetch_add (1, std::memory_order_release);
            }
    }

    /** The audio thread's side: which revision of each row its sequencers hold. */
    class Follower
    {
    public:
        /** Copies the row into the sequencer when it changed since this follower last copied it. */
        void follow (const StepRows& rows, Axis axis, size_t slot, StepSequencer& sequencer) noexcept
        {
            const auto revision = rows.revisions[axis][slot].load (std::memory_order_acquire);
            auto& held = copied[axis][slot];
            if (revision == held)
                return;
            const auto& row = rows.values[axis][slot];
            for (size_t step = 0; step < (size_t) numStepsMax; ++step)
                sequencer.setStepValue ((int) step, row[step].load (std::memory_order_relaxed));
            held = revision;
        }

    private:
        // No row starts at this revision, so the first look copies every row.
        PerAxis<std::array<juce::uint32, numSlots>> copied {};
    };

private:
    static constexpr juce::uint32 firstRevision = 1;

    PerAxis<StepValueRows> values;
    PerAxis<std::array<std::atomic<juce::uint32>, numSlots>> revisions;

    JUCE_DECLARE_NON_COPYABLE (StepRows)
};

} // namespace Braidmix
