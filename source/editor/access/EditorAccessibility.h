#pragma once

#include "AccessibleControls.h"
#include "EditorControls.h"
#include "core/Axis.h"
#include "core/ParameterTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace Braidmix
{

class EditorKeyboard;

/**
    What the editor tells a screen reader: a short unique title for every control ("Slot 2 LPF
    pad", "Slot 2 X step 5", "Input gain"), roles and values for the editor's own components (the
    pads with their two axes in the effect's units, the step rows with their sixteen steps, the
    effect tiles, the preset button with the preset's name), and the labels that only repeat a
    control's text kept out of the way.

    Values that change without the user (host automation, a playing sequencer, the randomizer, a
    preset load) are announced from the editor's refresh, at most once per announceIntervalMs for
    each control, so a running sequencer does not flood the reader; a change held back by the
    limit is announced when the interval has passed.
*/
class EditorAccessibility final
{
public:
    EditorAccessibility (const EditorControls& controls, EditorKeyboard& keyboard);
    ~EditorAccessibility();

    /** Keeps the value items in step with the views and announces changed values. */
    void refresh (double nowMs);

    static constexpr double announceIntervalMs = 300.0;

    /** Sends a value-changed notification; replaceable so tests can count them. */
    std::function<void (juce::AccessibilityHandler&)> announce;

    /** The accessible items of a slot's pad (X and Y) and of its shown step row. */
    AccessibleValueItem& padItem (int slot, Axis axis) { return *padItems[(size_t) slot][axis]; }
    AccessibleValueItem& stepItem (int slot, int step) { return *stepItems[(size_t) slot][(size_t) step]; }

private:
    struct Announced
    {
        juce::String text;
        double atMs = 0.0;
        bool sent = false;
    };

    void setTitles();
    void hideRepeatingLabels();
    void buildBlock (int slot);
    void announceIfChanged (juce::Component&, double nowMs);
    juce::String effectName (int slot) const;

    const EditorControls& controls;
    EditorKeyboard& keyboard;
    std::array<PerAxis<std::unique_ptr<AccessibleValueItem>>, numSlots> padItems;
    std::array<std::array<std::unique_ptr<AccessibleValueItem>, numStepsMax>, numSlots> stepItems;
    std::map<juce::Component*, Announced> announced;
    std::array<juce::String, numSlots> bypassTitles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorAccessibility)
};

} // namespace Braidmix
