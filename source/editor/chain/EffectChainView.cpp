/*
 * Creates one block and one meta strip for each slot column, lays each column out as a square
 * block over a strip that fills the rest of the height, and paints the whole view black.
 * controlsForAccess gathers each column's block, strip, tabs, toggles, name label and both axes'
 * sequence controls into EditorControls::Slot records. Those records hold raw pointers into
 * components this view owns, so they stay valid only while the view lives.
 */
#include "EffectChainView.h"

namespace Braidmix
{

EffectChainView::EffectChainView()
{
    for (size_t i = 0; i < (size_t) numColumns; ++i)
    {
        blocks[i] = std::make_unique<EffectBlockComponent>();
        addAndMakeVisible (*blocks[i]);
        metas[i] = std::make_unique<EffectBlockMetaComponent>();
        addAndMakeVisible (*metas[i]);
    }
}

EffectChainView::~EffectChainView() = default;

void EffectChainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void EffectChainView::resized()
{
    // Square blocks from the column width; whatever W / 6 leaves at the right stays black.
    const auto column = juce::jmax (0, getWidth() / numColumns);

    for (int i = 0; i < numColumns; ++i)
    {
        const auto x = i * (getWidth() / numColumns);
        blocks[(size_t) i]->setBounds (x, 0, column, column);
        // The strip's height is clamped at zero: in a view 600 wide and 80 high, the column is
        // 100, so the block is 100 high and the strip gets 0 rather than -20.
        metas[(size_t) i]->setBounds (x, column, column, juce::jmax (0, getHeight() - column));
    }
}

std::array<EditorControls::Slot, EffectChainView::numColumns> EffectChainView::controlsForAccess()
{
    std::array<EditorControls::Slot, numColumns> slots;
    for (size_t n = 0; n < slots.size(); ++n)
    {
        auto& block = *blocks[n];
        auto& meta = *metas[n];
        auto& slot = slots[n];
        slot.block = &block;
        slot.strip = &meta;
        for (size_t k = 0; k < slot.tabs.size(); ++k)
            slot.tabs[k] = meta.tabButtons[k].get();
        // The meta strip's toggles: 0 bypass (the effect name), 1 X sequence on, 2 Y sequence on.
        slot.bypass = meta.toggles[0].get();
        // Toggle 1 goes to the X entry and toggle 2 to the Y entry, matching the sequences indexed
        // by axis below.
        slot.sequenceToggles = { { meta.toggles[1].get(), meta.toggles[2].get() } };
        slot.effectName = &meta.nameLabel;
        slot.repeatingLabels.push_back (&meta.nameLabel);
        for (auto& label : meta.tabLabels)
            slot.repeatingLabels.push_back (label.get());

        for (const auto axis : bothAxes)
        {
            auto& controls = block.controls (axis);
            auto& sequence = slot.sequences[axis];
            // The order is the RATE knob (0), the LENGTH knob (1), the direction button, RND, and
            // then an empty label list that the two loops below fill.
            sequence = { &controls.knobs[0], &controls.knobs[1], &controls.directionButton, &controls.randomButton, {} };
            for (auto& label : controls.captions)
                sequence.repeatingLabels.push_back (&label);
            for (auto& label : controls.valueLabels)
                sequence.repeatingLabels.push_back (&label);
        }
    }
    return slots;
}

} // namespace Braidmix
