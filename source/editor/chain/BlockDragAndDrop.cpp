/*
 * Starts a slot drag from a block and works out the colour a block shows while a drag hovers over
 * it.
 */
#include "BlockDragAndDrop.h"

#include "EffectBlockComponent.h"
#include "effects/EffectCatalogue.h"

namespace Braidmix
{

void BlockDragAndDrop::startDraggingSlot (juce::Component& block)
{
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&block))
        container->startDragging (slotDescription, &block, juce::ScaledImage(), false);
}

// An int description is an effect type from a picker tile, coloured from the catalogue; the slot
// string takes the dragged block's accent instead. Hovering is set in every case.
void BlockDragAndDrop::enter (const juce::var& description, juce::Component* source)
{
    if (description.isInt())
    {
        juce::SharedResourcePointer<EffectCatalogue> catalogue;
        hoverColour = catalogue->colourOf ((int) description);
    }
    else if (description.isString() && description.toString() == slotDescription)
    {
        if (auto* block = dynamic_cast<EffectBlockComponent*> (source))
            hoverColour = block->accent();
    }
    hovering = true;
}

} // namespace Braidmix
