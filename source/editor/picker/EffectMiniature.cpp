/*
 * Draws one effect tile as its type's name in its type's colour, over a faint fill of that colour,
 * and starts a drag carrying the type index. A right-click becomes a description request, which
 * reaches the listener only later, from handleAsyncUpdate. setType fills in the name, colour and
 * index that paint and the drag read.
 */
#include "EffectMiniature.h"

namespace Braidmix
{

EffectMiniature::EffectMiniature() = default;
EffectMiniature::~EffectMiniature() = default;

void EffectMiniature::handleAsyncUpdate()
{
    // Checked again here because the listener can be cleared between the trigger and this
    // callback, as the picker's destructor does.
    if (listener != nullptr)
        listener->descriptionRequested (*this);
}

void EffectMiniature::setType (int t)
{
    // t indexes the catalogue's entries unchecked, so it must be a valid type index.
    name = catalogue->entries[(size_t) t].name;
    colour = catalogue->colourOf (t);
    typeIndex = t;
    repaint();
}

void EffectMiniature::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && listener != nullptr)
        requestDescription();
}

void EffectMiniature::mouseDrag (const juce::MouseEvent&)
{
    // The drag payload is the type index as a var, which a drop target reads back.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (juce::var (typeIndex), this, juce::ScaledImage(), false);
}

void EffectMiniature::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    constexpr float cornerSize = 4.0f;

    g.fillAll (juce::Colours::transparentBlack);

    // An alpha of 0x0d out of 255 (about 5%) gives only a faint tint under the full-colour outline
    // and text.
    g.setColour (colour.withAlpha ((juce::uint8) 0x0d));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (colour);
    g.drawFittedText (name, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
    g.drawRoundedRectangle (bounds, cornerSize, 2.0f);
}

} // namespace Braidmix
