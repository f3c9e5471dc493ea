#pragma once

#include "editor/access/AccessibleControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Braidmix
{

/**
    The controls of one step sequence inside an effect block: index 0 is RATE (the sequencer's
    divisions), index 1 is LENGTH (the steps in use). The block owns and lays them out; the chain
    controller attaches them to the slot's parameters and shows the group of the current view mode.
*/
struct SequenceControls
{
    std::array<juce::Label, 2> valueLabels;
    std::array<juce::Label, 2> captions;
    std::array<juce::Slider, 2> knobs;
    AccessibleTextButton directionButton;
    juce::TextButton randomButton { "RND" };

    /** Every control, for adding to the block and for showing or hiding the group at once. */
    std::array<juce::Component*, 8> all()
    {
        return { &captions[0], &valueLabels[0], &knobs[0], &captions[1], &valueLabels[1], &knobs[1], &directionButton,
                 &randomButton };
    }

    void setVisible (bool shouldBeVisible)
    {
        for (auto* c : all())
            c->setVisible (shouldBeVisible);
    }

    /** Captions, knob styles and tooltips, and every control added hidden to the block. */
    void addTo (juce::Component& block);
    /** Lays the group out under the step bars, down to the pad's inner bottom; gives the areas
        behind the two knob columns, which the block paints. */
    std::array<juce::Rectangle<int>, 2> layOut (juce::Rectangle<int> stepsArea, int innerBottom);
};

} // namespace Braidmix
