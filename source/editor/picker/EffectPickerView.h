#pragma once

#include "editor/access/EditorControls.h"
#include "editor/looks/ColourPalette.h"
#include "EffectMiniature.h"
#include "effects/EffectCatalogue.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

namespace Braidmix
{

/** The band of 24 effect tiles: one line per catalogue column, each in its column's colour. */
class EffectPickerView final : public juce::Component, public EffectMiniature::Listener
{
public:
    EffectPickerView();
    ~EffectPickerView() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** The tiles line by line, for the keyboard and the screen reader. */
    std::vector<AccessibleTile*> controlsForAccess();

    /** Shows a tile's description in a bubble beside it. */
    void descriptionRequested (EffectMiniature& tile) override;

    /** tiles[line][position]: line = catalogue column, position = catalogue row. */
    std::vector<std::vector<std::unique_ptr<EffectMiniature>>> tiles;
    juce::BubbleMessageComponent bubble;

private:
    // The tile grid's margins (left, top, and in all across and down) and the gap between tiles.
    static constexpr int gridLeft = 22, gridTop = 16;
    static constexpr int gridMarginsAcross = 40, gridMarginsDown = 28;
    static constexpr int tileGap = 4;

    juce::SharedResourcePointer<ColourPalette> palette;
    juce::SharedResourcePointer<EffectCatalogue> catalogue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPickerView)
};

} // namespace Braidmix
