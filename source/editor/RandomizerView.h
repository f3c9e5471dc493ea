#pragma once

#include "ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Braidmix
{

/** The footer's "RANDOM" panel: four group buttons and six slot buttons (on = unlocked). */
class RandomizerView final : public juce::Component
{
public:
    RandomizerView();
    ~RandomizerView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::array<juce::TextButton, 4> groupButtons; // "XY", "FX", "SEQ", "ALL"
    std::array<juce::TextButton, 6> slotButtons;  // "1" to "6"
    juce::Label titleLabel;

private:
    juce::SharedResourcePointer<ColourPalette> palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomizerView)
};

} // namespace Braidmix
