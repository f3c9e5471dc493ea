#pragma once

#include "core/Axis.h"
#include "core/ParameterTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Braidmix
{

/**
    A slot's pad or step row as the keyboard and a screen reader reach it: what it shows, and the
    same whole gestures the mouse makes there. The chain's block implements it, so the keyboard's
    edits take the mouse's paths to the parameters, the steps and the undo history.
*/
class AccessibleBlock
{
public:
    virtual ~AccessibleBlock() = default;

    virtual juce::Component& asComponent() noexcept = 0;

    /** The axis whose step sequence is shown; none while the pad is. */
    virtual std::optional<Axis> shownSequence() const noexcept = 0;
    /** The pad's own position, unclamped while a drag runs past the edge. */
    virtual float padValue (Axis) const noexcept = 0;
    virtual const std::array<float, numStepsMax>& steps (Axis) const noexcept = 0;
    /** The pad's readout: each axis in the effect's units, as it sounds. */
    virtual juce::StringArray readoutLines() const = 0;
    /** One axis's word and a value of it in the effect's units. */
    virtual juce::String axisText (Axis, float value) const = 0;
    virtual juce::Rectangle<int> getPadBounds() const noexcept = 0;
    virtual juce::Rectangle<int> getStepRect (int step) const = 0;

    /** X and Y set as one click on the pad: one gesture, one edit. */
    virtual void placePad (float x, float y) = 0;
    /** One step set as a one-bar stroke sets it. */
    virtual void setStep (Axis, int step, float value) = 0;
    /** X and Y back to their defaults, as a double-click asks. */
    virtual void resetPad() = 0;
    /** An effect type put into this slot, as a tile dropped on it. */
    virtual void insertEffect (int type) = 0;
    /** Another slot moved here, as a Ctrl-drag drops it. */
    virtual void takeSlotFrom (AccessibleBlock& source) = 0;
    /** Brings the context menu up to date and shows it: at the pointer, or over the block. */
    virtual void openContextMenu (bool atPointer) = 0;

    /** Builds the block's accessibility handler (nullptr: a plain one). */
    virtual void setAccessibilityHandlerFactory (std::function<std::unique_ptr<juce::AccessibilityHandler>()>) = 0;
};

} // namespace Braidmix
