#pragma once

#include "EditorControls.h"
#include "core/Axis.h"
#include "core/BraidmixAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace Braidmix
{

/**
    The editor without a mouse: the order in which Tab visits the controls, and what each kind of
    control does with its keys. Every key edit goes through the same paths as the mouse: the
    blocks' own pad, step and drop gestures (told to the chain controller as the mouse's), the
    edit history's bounds, and one host gesture per key press, so each press is one undo step.

    Keys reach it as a key listener of every control, before the control's own handling; keys it
    does not use go on to the control and then up to the editor (Ctrl+Z). The editor itself never
    takes the space bar, so a host's transport keeps it while no control has the focus.
*/
class EditorKeyboard final : public juce::KeyListener, private juce::FocusChangeListener, private juce::ComponentListener
{
public:
    /** Serves the controls inside editor (the editor's content, which takes the keyboard from its
        window and holds the reading order's controls). */
    EditorKeyboard (juce::Component& editor, const EditorControls& controls, BraidmixAudioProcessor& processor);
    ~EditorKeyboard() override;

    /** Every control, shown or not, in reading order: header, picker tiles, each slot from left
        to right (pad or steps, the view tabs and their toggles, rate, length, direction, RND,
        effect name / bypass), randomizer, IN, OUT, MIX. */
    std::vector<juce::Component*> allControls() const;
    /** The controls Tab visits now: those of allControls that are showing and enabled. */
    std::vector<juce::Component*> focusOrder() const;
    /** The traverser the editor hands to JUCE for Tab and Shift+Tab. */
    std::unique_ptr<juce::ComponentTraverser> createTraverser();

    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* origin) override;

    //==============================================================================
    // Edits shared with the accessibility tree. Each is one host gesture and one undo step.

    /** Moves a slot's pad to (x, y), each clamped to 0..1. */
    void setPad (int slot, float x, float y);
    /** Sets one step of the shown sequence of a slot, clamped to 0..1. */
    void setStep (int slot, Axis axis, int step, float value);
    /** Sets a knob's parameter to a value in the knob's units. */
    void setKnob (juce::Slider& knob, double value);
    /** Puts an effect type into a slot, as a tile dropped on it does. */
    void insertEffect (int type, int slot);
    /** Moves a slot to another place in the chain, as a Ctrl-drag does. */
    void moveSlot (int from, int to);

    /** The step the arrow keys edit in a slot's sequence view. */
    int selectedStep (int slot) const { return selectedSteps[(size_t) slot]; }
    /** The slot whose controls last had the focus (where Enter on a tile puts its effect). */
    int lastFocusedSlot() const noexcept { return lastSlot; }
    /** The slot a component belongs to, or -1. */
    int slotOf (const juce::Component*) const;

    /** Takes the keyboard into the editor when its window (or the host's frame around it) holds it
        and none of the editor's controls does: when the window becomes active, when a click on the
        window took the focus out of the editor, when the editor shows in an active window. Focus
        anywhere else (a host window, a dialog) stays where it is. */
    void takeFocusFromWindow();

    /** Called whenever the focused control or what it shows changes (the focus ring follows). */
    std::function<void()> onFocusChanged;

private:
    bool padKey (AccessibleBlock&, int slot, const juce::KeyPress&);
    bool stepKey (AccessibleBlock&, int slot, Axis axis, const juce::KeyPress&);
    AccessibleBlock& block (int slot) const { return *controls.slots[(size_t) slot].block; }
    bool knobKey (juce::Slider&, const juce::KeyPress&);
    bool openMenu (juce::Component& origin);
    void globalFocusChanged (juce::Component* focused) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;

    juce::Component& editor;
    const EditorControls& controls;
    BraidmixAudioProcessor& processor;
    std::map<const juce::Slider*, juce::RangedAudioParameter*> knobParameters;
    std::array<int, numSlots> selectedSteps {};
    int lastSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorKeyboard)
};

} // namespace Braidmix
