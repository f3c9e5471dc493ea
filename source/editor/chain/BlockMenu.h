#pragma once

#include "core/Axis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Braidmix
{

/**
    A block's right-click menu: MIDI learn, mapping the last moved controller and clearing a
    mapping for X or Y, with the learned controllers listed under them. It opens asynchronously
    (modal loops are off) and hands the chosen item back to its block.
*/
class BlockMenu final
{
public:
    /** What a chosen item asks for. */
    enum class Request
    {
        mapCc,
        clearCc,
        learnCc
    };
    struct Choice
    {
        Request request;
        Axis axis;
    };

    /** The request of a menu item (1 to 6); none for anything else, such as a dismissed menu. */
    static std::optional<Choice> choiceOf (int itemId);

    /** Controllers learned for X and Y (-1: none). */
    void setMappedControllers (PerAxis<int> controllers) noexcept { mapped = controllers; }

    /** The menu as it would open now. */
    juce::PopupMenu create() const;
    /** Shows the menu over target (at the pointer, or over the target for the keyboard) and hands
        the result to onResult once it closes, unless target has gone by then. */
    void show (juce::Component& target, bool atPointer, std::function<void (int)> onResult) const;

private:
    PerAxis<int> mapped { { -1, -1 } };
};

} // namespace Braidmix
