#pragma once

#include "core/Axis.h"
#include "core/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

namespace Braidmix
{

/**
    What the chain controller's periodic update hands a block to show: its view, its colour and
    where its sequences play. The block compares it with what it shows, so an idle editor repaints
    nothing.
*/
struct BlockPicture
{
    ViewMode viewMode = ViewMode::pad;
    juce::Colour accent { 0xffffffff };
    PerAxis<int> playStep {};
    PerAxis<bool> sequenceOn {};
    PerAxis<int> length { { numStepsMax, numStepsMax } };
    /** A bypassed slot draws its pad, glow and steps dimmed, so it reads as off. */
    bool bypassed = false;

    bool drawsDifferentlyFrom (const BlockPicture& before) const
    {
        if (viewMode != before.viewMode || accent != before.accent || sequenceOn != before.sequenceOn || bypassed != before.bypassed)
            return true;

        // A play position shows only while its sequence runs: as the ring on the pad, or as the
        // highlighted bar in its own sequence view, which also shows the length.
        auto moved = [&] (Axis axis) { return sequenceOn[axis] && playStep[axis] != before.playStep[axis]; };
        if (viewMode == ViewMode::pad)
            return moved (Axis::x) || moved (Axis::y);

        const auto shown = viewMode == ViewMode::xSequence ? Axis::x : Axis::y;
        return moved (shown) || length[shown] != before.length[shown];
    }
};

} // namespace Braidmix
