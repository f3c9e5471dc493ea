#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Braidmix
{

/** What the user sees of one effect type: its name, its place in the picker and its description. */
struct EffectInfo
{
    juce::String name;
    int column = 0; // picker column, which is also the effect's category and colour
    int row = 0;
    juce::String description;
};

/**
    Names, descriptions, picker positions and colours of the 24 effect types, indexed by the same
    type index as the effect table. Immutable once built; the processor and the editor share one
    instance through juce::SharedResourcePointer<EffectCatalogue>.
*/
class EffectCatalogue
{
public:
    EffectCatalogue();

    std::vector<EffectInfo> entries; // by effect type index
    std::vector<juce::Colour> columnColours; // by picker column
    std::vector<std::vector<int>> grid; // [column][row] -> effect type index
    int maxRows = 0;

    /** The colour an effect is drawn in: its column's colour. */
    juce::Colour colourOf (int typeIndex) const { return columnColours[(size_t) entries[(size_t) typeIndex].column]; }

    JUCE_DECLARE_NON_COPYABLE (EffectCatalogue)
};

} // namespace Braidmix
