/*
 * Builds a block's MIDI-learn popup from the controllers mapped to X and Y and shows it
 * asynchronously. choiceOf turns the item id that comes back into a request and an axis.
 */
#include "BlockMenu.h"

namespace Braidmix
{

namespace
{
    // Ids start at 1 because a dismissed popup reports 0; choiceOf maps only 1 to 6.
    enum MenuItem
    {
        mapToX = 1,
        mapToY,
        clearX,
        clearY,
        learnX,
        learnY,
        xMappingInfo = 10, // disabled lines that show the learned controllers
        yMappingInfo
    };

    juce::String mappingText (const char* axis, int controller)
    {
        // For example ("X", 7) gives "X: CC 7", and ("X", -1) gives "X: NO CC MAPPED".
        return juce::String (axis) + (controller >= 0 ? ": CC " + juce::String (controller) : ": NO CC MAPPED");
    }
} // namespace

std::optional<BlockMenu::Choice> BlockMenu::choiceOf (int itemId)
{
    switch (itemId)
    {
        case mapToX:
        case mapToY:
            return Choice { Request::mapCc, itemId == mapToX ? Axis::x : Axis::y };
        case clearX:
        case clearY:
            return Choice { Request::clearCc, itemId == clearX ? Axis::x : Axis::y };
        case learnX:
        case learnY:
            return Choice { Request::learnCc, itemId == learnX ? Axis::x : Axis::y };
        default:
            return std::nullopt;
    }
}

juce::PopupMenu BlockMenu::create() const
{
    juce::PopupMenu menu;
    menu.addItem (learnX, "LEARN X");
    menu.addItem (learnY, "LEARN Y");
    menu.addSeparator();
    menu.addItem (mapToX, "MAP LAST MOVED CC TO X");
    menu.addItem (mapToY, "MAP LAST MOVED CC TO Y");
    // Clearing is offered only while that axis has a controller, meaning a value of 0 or more.
    menu.addItem (clearX, "CLEAR X CC MAPPING", mapped[Axis::x] >= 0);
    menu.addItem (clearY, "CLEAR Y CC MAPPING", mapped[Axis::y] >= 0);
    menu.addSeparator();
    // These are disabled info lines; their ids 10 and 11 would fall to choiceOf's default anyway.
    menu.addItem (xMappingInfo, mappingText ("X", mapped[Axis::x]), false);
    menu.addItem (yMappingInfo, mappingText ("Y", mapped[Axis::y]), false);
    return menu;
}

void BlockMenu::show (juce::Component& target, bool atPointer, std::function<void (int)> onResult) const
{
    // The block as target scales the menu with the editor; the area puts it at the pointer.
    const auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    create().showMenuAsync (atPointer ? options.withMousePosition() : options,
                            [safeTarget = juce::Component::SafePointer<juce::Component> (&target),
                             onResult = std::move (onResult)] (int result) {
                                // If the target was deleted while the menu was open, the result is
                                // dropped and onResult never runs; a dismissed menu still calls it
                                // with 0.
                                if (safeTarget != nullptr)
                                    onResult (result);
                            });
}

} // namespace Braidmix
