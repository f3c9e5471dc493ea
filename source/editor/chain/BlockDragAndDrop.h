#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/**
    A block as the start and the end of a drag: a Ctrl-drag carries its slot, and while a tile or
    another slot hovers over it the block takes the colour of what would land there.
*/
class BlockDragAndDrop final
{
public:
    static inline const juce::String slotDescription { "fx_slot" };

    /** Starts carrying block's slot to wherever it is dropped. */
    static void startDraggingSlot (juce::Component& block);

    /** A drag arrived: hover in the colour of what it carries. */
    void enter (const juce::var& description, juce::Component* source);
    void exit() noexcept { hovering = false; }

    bool isHovering() const noexcept { return hovering; }
    juce::Colour getHoverColour() const noexcept { return hoverColour; }

private:
    bool hovering = false;
    juce::Colour hoverColour;
};

} // namespace Braidmix
