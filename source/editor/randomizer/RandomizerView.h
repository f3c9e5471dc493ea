#pragma once

#include "core/ParameterTable.h"
#include "editor/looks/ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Braidmix
{

/**
    A randomizer slot button. Lit (on, unlocked) it is filled with its effect's colour at full
    strength and shows a black number: the common look darkens every toggled-on face to a fifth
    of its colour, which leaves black text at about 2.3:1. Dark (off, locked) it keeps the common
    look. Both states reach a contrast of at least 4.5:1 for every effect colour.
*/
class SlotLockButton final : public juce::TextButton
{
public:
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
};

/** The footer's "RANDOM" panel: four group buttons and six slot buttons (on = unlocked). */
class RandomizerView final : public juce::Component
{
public:
    RandomizerView();
    ~RandomizerView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::array<juce::TextButton, 4> groupButtons; // "XY", "FX", "SEQ", "ALL"
    std::array<SlotLockButton, numSlots> slotButtons; // "1" to "6"
    juce::Label titleLabel;

private:
    juce::SharedResourcePointer<ColourPalette> palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomizerView)
};

} // namespace Braidmix
