#pragma once

#include "editor/looks/ColourPalette.h"
#include "editor/looks/QVTransparentLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Braidmix
{

/**
    The lower part of a slot's column: the "PAD" / "X SEQ" / "Y SEQ" tabs with the two sequence
    toggles, and the effect name, which is also the click area of the bypass toggle. The chain
    controller attaches the toggles, listens to the tab buttons and rewrites colours and name.
*/
class EffectBlockMetaComponent final : public juce::Component
{
public:
    EffectBlockMetaComponent();
    ~EffectBlockMetaComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Gives the tab of shownMode the accent as text colour and the others palette colour 2. */
    void colourTabTexts();

    std::array<std::unique_ptr<juce::ShapeButton>, 3> toggles; // 0 bypass, 1 X sequence on, 2 Y sequence on
    std::array<std::unique_ptr<juce::Label>, 3> tabLabels;
    std::array<std::unique_ptr<juce::TextButton>, 3> tabButtons;
    juce::Label nameLabel;
    juce::Colour accentColour { 0x00000000 };
    int shownMode = 0;

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::SharedResourcePointer<qrv::QVTransparentLook> transparentLook;
    juce::Path circle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectBlockMetaComponent)
};

} // namespace Braidmix
