#include "EffectPickerView.h"

namespace Braidmix
{

namespace
{
    constexpr int bubbleMilliseconds = 8000;
} // namespace

EffectPickerView::EffectPickerView()
{
    // The catalogue's columns become the picker's lines, its rows the positions along a line.
    for (const auto& column : catalogue->grid)
    {
        auto& line = tiles.emplace_back();

        for (auto type : column)
        {
            auto& tile = line.emplace_back (std::make_unique<EffectMiniature>());
            tile->setType (type);
            tile->setListener (this);
            tile->setTooltip ("Drag onto a slot; right-click for a description");
            addAndMakeVisible (*tile);
        }
    }

    // Opaque: tile names behind the bubble would show through its text.
    bubble.setColour (juce::BubbleComponent::backgroundColourId, palette->colour (PaletteColour::panel));
    bubble.setAllowedPlacement (juce::BubbleComponent::above | juce::BubbleComponent::below);
    bubble.setColour (juce::BubbleComponent::outlineColourId, palette->colour (PaletteColour::lightText));
    addAndMakeVisible (bubble);
}

EffectPickerView::~EffectPickerView()
{
    for (auto& line : tiles)
        for (auto& tile : line)
            tile->setListener (nullptr);
}

void EffectPickerView::paint (juce::Graphics& g)
{
    g.fillAll (palette->colour (PaletteColour::panel));
    g.setColour (palette->colour (PaletteColour::separator));
    g.fillRect (0, 0, getWidth(), 2);
    g.fillRect (0, getHeight() - 2, getWidth(), 2);
}

void EffectPickerView::resized()
{
    const auto lines = (int) catalogue->grid.size();
    const auto perLine = catalogue->maxRows;
    if (lines == 0 || perLine == 0)
        return;

    const auto colW = juce::jmax (0, getWidth() - gridMarginsAcross) / perLine;
    const auto rowH = juce::jmax (0, getHeight() - gridMarginsDown) / lines;

    for (size_t c = 0; c < tiles.size(); ++c)
        for (size_t r = 0; r < tiles[c].size(); ++r)
            tiles[c][r]->setBounds (gridLeft + (int) r * colW, gridTop + (int) c * rowH,
                                    juce::jmax (0, colW - tileGap), juce::jmax (0, rowH - tileGap));
}

void EffectPickerView::descriptionRequested (EffectMiniature& tile)
{
    juce::AttributedString text;
    text.append (catalogue->entries[(size_t) tile.getTypeIndex()].description, palette->colour (PaletteColour::lightText));

    // Over the whole editor rather than the picker's band, above or below the tile, so a long
    // description has room (beside a tile of the top line it was cut at the top).
    if (auto* parent = getParentComponent(); parent != nullptr && bubble.getParentComponent() != parent)
        parent->addChildComponent (bubble);

    // The bubble lays the text out itself, with balanced lines at most 256 wide; it is reused for
    // every tile and goes at the next click or after eight seconds.
    bubble.showAt (&tile, text, bubbleMilliseconds, true, false);
    bubble.toFront (false);
    if (auto* parent = bubble.getParentComponent())
        bubble.setBounds (bubble.getBounds().constrainedWithin (parent->getLocalBounds()));
}

std::vector<AccessibleTile*> EffectPickerView::controlsForAccess()
{
    std::vector<AccessibleTile*> order;
    for (auto& line : tiles)
        for (auto& tile : line)
            order.push_back (tile.get());
    return order;
}

} // namespace Braidmix
