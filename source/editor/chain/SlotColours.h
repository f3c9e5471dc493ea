#pragma once

#include "EffectBlockComponent.h"
#include "EffectBlockMetaComponent.h"
#include "editor/looks/ColourPalette.h"

#include <optional>

namespace Braidmix
{

/**
    Gives one slot's column its effect's colour: the sequence controls in the block, and the
    toggles, tabs and name of the meta strip under it. Setting a colour looks its property name up
    in a string pool, so only what changed since the last call is set, and the strip repaints only
    when it draws differently.
*/
class SlotColours final
{
public:
    void apply (EffectBlockComponent& block, EffectBlockMetaComponent& meta, juce::Colour accent, bool bypassed);

private:
    void colourSequenceControls (SequenceControls& controls, juce::Colour accent);

    juce::SharedResourcePointer<ColourPalette> palette;
    // What the last call gave the controls and the name.
    std::optional<juce::Colour> colouredAccent, shownNameBackground;
};

} // namespace Braidmix
