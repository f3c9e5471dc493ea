#pragma once

#include "AccessibleBlock.h"
#include "AccessibleControls.h"
#include "AccessibleTile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace Braidmix
{

/**
    Every control of the editor that the keyboard and a screen reader serve, by its place: the
    editor fills it in from its views, so the helpers here never reach into a view's members.
    Labels listed as repeating only say what a control beside them already says.
*/
struct EditorControls
{
    struct Header
    {
        juce::Button* previous = nullptr;
        AccessibleTextButton* preset = nullptr;
        juce::Button* next = nullptr;
        juce::Button* config = nullptr;
        juce::Button* save = nullptr;
        /** The preset's name, which the preset button tells as its value. */
        juce::Label* presetName = nullptr;
    };

    /** One step sequence's controls inside a block. */
    struct Sequence
    {
        juce::Slider* rate = nullptr;
        juce::Slider* length = nullptr;
        juce::Button* direction = nullptr;
        juce::Button* random = nullptr;
        std::vector<juce::Component*> repeatingLabels; // captions and values
    };

    struct Slot
    {
        AccessibleBlock* block = nullptr;
        /** The strip under the block: the view tabs, the sequence toggles and the effect name. */
        juce::Component* strip = nullptr;
        std::array<juce::Button*, 3> tabs {}; // pad, X steps, Y steps
        juce::Button* bypass = nullptr; // the effect name
        PerAxis<juce::Button*> sequenceToggles {};
        juce::Label* effectName = nullptr;
        std::vector<juce::Component*> repeatingLabels; // the name and the tab labels
        PerAxis<Sequence> sequences;
    };

    struct Footer
    {
        std::vector<juce::Button*> randomizerGroups, randomizerSlots;
        juce::Slider* input = nullptr;
        juce::Slider* output = nullptr;
        juce::Slider* mix = nullptr;
        std::vector<juce::Component*> repeatingLabels; // the randomizer's title, the knobs' captions
    };

    Header header;
    std::vector<AccessibleTile*> tiles; // in reading order
    std::array<Slot, numSlots> slots;
    Footer footer;
};

} // namespace Braidmix
