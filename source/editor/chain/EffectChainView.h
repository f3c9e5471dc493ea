#pragma once

#include "editor/access/EditorControls.h"
#include "editor/looks/ColourPalette.h"
#include "EffectBlockComponent.h"
#include "EffectBlockMetaComponent.h"

#include <array>
#include <memory>

namespace Braidmix
{

/** The six slots side by side: a block over its meta strip in each column. */
class EffectChainView final : public juce::Component
{
public:
    static constexpr int numColumns = numSlots;

    EffectChainView();
    ~EffectChainView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Each column's controls, for the keyboard and the screen reader. */
    std::array<EditorControls::Slot, numColumns> controlsForAccess();

    std::array<std::unique_ptr<EffectBlockComponent>, numColumns> blocks;
    std::array<std::unique_ptr<EffectBlockMetaComponent>, numColumns> metas;

private:
    juce::SharedResourcePointer<ColourPalette> palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChainView)
};

} // namespace Braidmix
