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
        metas[(size_t) i]->setBounds (x, column, column, juce::jmax (0, getHeight() - column));
    }
}

} // namespace Braidmix
