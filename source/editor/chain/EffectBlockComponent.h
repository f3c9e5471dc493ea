#pragma once

#include "BlockDragAndDrop.h"
#include "BlockMenu.h"
#include "BlockNotice.h"
#include "BlockPicture.h"
#include "SequenceControls.h"
#include "StepRow.h"
#include "XYPad.h"
#include "editor/access/AccessibleBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Braidmix
{

/**
    The square upper part of a slot's column: the XY pad (view mode 0) or the X or Y step sequence
    (modes 1 and 2). It holds display values only and tells what the user does to its Listener;
    EffectChainController does the rest.

    The mouse overrides read the pointer and hand it to the pointer*() functions, which tests call
    directly with positions of their choice.

    Everything that changes the picture repaints the block at once: the pad follows the pointer
    without waiting for the editor's timer.
*/
class EffectBlockComponent final : public juce::Component,
                                   public juce::DragAndDropTarget,
                                   public juce::TooltipClient,
                                   public AccessibleBlock
{
public:
    static constexpr int numSteps = StepRow::numSteps;
    static inline const juce::String slotDragDescription = BlockDragAndDrop::slotDescription;

    EffectBlockComponent();
    ~EffectBlockComponent() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    juce::String getTooltip() override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    //==============================================================================
    // What the mouse overrides do, given the pointer in local coordinates. eventPosition is the
    // event's own position, pointer the desktop pointer converted through every parent transform.
    void pointerDown (juce::ModifierKeys mods, juce::Point<float> pointer);
    void pointerDrag (juce::ModifierKeys mods, juce::Point<float> eventPosition, juce::Point<float> pointer);
    void pointerUp (juce::ModifierKeys mods, juce::Point<float> pointer);
    /** A left double-click on the pad asks for X and Y back at their defaults (padReset). */
    void pointerDoubleClick (juce::ModifierKeys mods);

    /** The context menu's choice (1 to 6); anything else, such as a dismissed menu, does nothing. */
    void handleMenuChoice (int itemId);

    // Whole gestures without the mouse (the keyboard's), told to the listener as the mouse's are.
    /** X and Y set as one click on the pad sets them: one gesture, one edit. */
    void placePad (float x, float y) override;
    /** One step of a sequence set as a one-bar stroke sets it. */
    void setStep (Axis axis, int step, float value) override;
    /** X and Y back to their defaults, as a double-click on the pad asks. */
    void resetPad() override;
    /** A drop, as dragging delivers it: an effect type from the picker, or another block. */
    void drop (const juce::var& description, juce::Component* source);
    void insertEffect (int type) override { drop (type, nullptr); }
    void takeSlotFrom (AccessibleBlock& source) override { drop (slotDragDescription, &source.asComponent()); }
    juce::Component& asComponent() noexcept override { return *this; }

    /** Shows the right-click menu and later hands the choice to handleMenuChoice. By default an
        asynchronous menu at the mouse; replaceable where no menu window can open (headless runs). */
    std::function<void (const juce::PopupMenu&)> showMenu;
    /** Called just before the context menu is built, to bring the mapped controllers up to date. */
    std::function<void()> beforeContextMenu;

    //==============================================================================
    /**
        What the user does on a block, each event with the slot the block was given. The mouse's
        and the drop's events arrive synchronously, from inside the mouse or drop callback; the
        context menu's requests (mapCcTo, clearCc, learnCc) arrive asynchronously, once the menu
        has closed.
    */
    struct Listener
    {
        virtual ~Listener() = default;

        /** A left-button press that may edit the pad or the steps, and its release: the bounds of
            one undoable edit, around the press's own events. */
        virtual void editStarted (int slot) = 0;
        virtual void editEnded (int slot) = 0;
        /** The pad pressed, dragged and released; padValue() holds where. */
        virtual void padPressed (int slot) = 0;
        virtual void padDragged (int slot) = 0;
        virtual void padReleased (int slot) = 0;
        /** A double-click on the pad: X and Y return to their defaults. */
        virtual void padReset (int slot) = 0;
        /** Steps of the shown sequence were drawn. */
        virtual void stepsChanged (int slot, Axis) = 0;
        /** Something was dropped here: an effect type (an int) or a slot (slotDragDescription) from source. */
        virtual void dropped (int slot, const juce::var& description, juce::Component* source) = 0;
        /** "MAP LAST MOVED CC TO X/Y" and "CLEAR X/Y CC MAPPING". */
        virtual void mapCcTo (int slot, Axis) = 0;
        virtual void clearCc (int slot, Axis) = 0;
        /** "LEARN X/Y": wait for the next controller moved. */
        virtual void learnCc (int slot, Axis) = 0;
        /** A click on the block while it waits for a controller: stop waiting. */
        virtual void learnCancelled (int slot) = 0;
    };

    /** Tells this block's events to listener as those of the given slot (nullptr: to no one). */
    void setListener (Listener* newListener, int slotIndex) noexcept;

    //==============================================================================
    // What the block shows, handed over by the chain controller.

    /** The view, colour and play positions; repaints only what draws differently. */
    void show (const BlockPicture&);
    const BlockPicture& picture() const noexcept { return shown; }
    /** Switches between the pad and the sequences at once (a tab click); the controls follow at the next show(). */
    void setViewMode (ViewMode);
    /** The current effect's words for X and Y and its readout of each. */
    void showEffect (PerAxis<const char*> words, PerAxis<dsp::AxisReadout> readouts);
    /** The pad's position as the parameters hold it; repaints when it moves. */
    void setPadPosition (float x, float y);
    void setPadValue (Axis axis, float value);
    /** Replaces one axis's steps as shown; repaints when they differ. */
    void setSteps (Axis axis, const StepValues& values);
    /** The axis whose controller is being learned: the block says so until a controller moves. */
    void setLearning (std::optional<Axis> axis);
    /** Controllers learned for X and Y (-1: none), listed in the context menu. */
    void setMappedControllers (PerAxis<int> controllers) noexcept { menu.setMappedControllers (controllers); }
    /** A short message drawn over the block (MIDI learn's confirmation) until expireNotice passes
        its end time. */
    void showNotice (const juce::String& text, juce::uint32 nowMs);
    void expireNotice (juce::uint32 nowMs);
    static constexpr juce::uint32 noticeDurationMs = BlockNotice::durationMs;

    //==============================================================================
    // What it shows, for the controller, the keyboard and a screen reader.
    ViewMode viewMode() const noexcept { return shown.viewMode; }
    juce::Colour accent() const noexcept { return shown.accent; }
    bool isBypassed() const noexcept { return shown.bypassed; }
    int playStep (Axis axis) const noexcept { return shown.playStep[axis]; }
    bool sequenceOn (Axis axis) const noexcept { return shown.sequenceOn[axis]; }
    int length (Axis axis) const noexcept { return shown.length[axis]; }
    /** The pad's own position, unclamped while a drag runs past the edge. */
    float padValue (Axis axis) const noexcept override { return pad.position (axis); }
    const StepValues& steps (Axis axis) const noexcept override { return stepRow.values (axis); }
    std::optional<Axis> learningAxis() const noexcept { return learning; }
    const juce::String& getNotice() const noexcept { return notice.getText(); }

    /** The axis whose step sequence is shown; none while the pad is. */
    std::optional<Axis> shownSequence() const noexcept override;

    /** The readout shows while the pad is pressed, and while it has the keyboard focus. */
    bool isShowingReadout() const { return padGesture || hasKeyboardFocus (false); }
    /** The readout's two lines, such as "CUTOFF 2.83 kHz" and "RESONANCE 0.30": what sounds, so
        an axis that follows its sequence shows its playing step's value ("RESONANCE 0.81 (SEQ)"). */
    juce::StringArray readoutLines() const override;
    /** One axis's word and a value of it in the effect's units: "CUTOFF 2.83 kHz". */
    juce::String axisText (Axis axis, float value) const override { return pad.axisText (axis, value); }
    /** The value an axis sounds at: its playing step while its sequence runs, else the pad's. */
    float soundingValue (Axis axis) const noexcept;

    /** The sequence controls of each axis (the controller attaches them). */
    SequenceControls& controls (Axis axis) noexcept { return sequenceControls[axis]; }
    const SequenceControls& controls (Axis axis) const noexcept { return sequenceControls[axis]; }

    /** The context menu as it would open now (tests read it; showContextMenu shows it). */
    juce::PopupMenu createContextMenu() const { return menu.create(); }
    /** Brings the menu up to date and shows it: at the pointer, or over the block for the keyboard. */
    void openContextMenu (bool atPointer) override;

    /** The block's accessibility handler, whose title and values follow the slot's effect and
        view, comes from the editor's accessibility helper. */
    void setAccessibilityHandlerFactory (std::function<std::unique_ptr<juce::AccessibilityHandler>()> factory) override
    {
        accessibilityHandlerFactory = std::move (factory);
    }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    //==============================================================================
    juce::Rectangle<int> getPadBounds() const noexcept override { return padBounds; }
    juce::Rectangle<int> getStepsArea() const noexcept { return stepRow.getArea(); }
    juce::Rectangle<int> getStepRect (int step) const override { return stepRow.getStepRect (step); }

private:
    friend struct EffectBlockTestAccess;

    juce::SharedResourcePointer<ColourPalette> palette;
    BlockPicture shown;
    XYPad pad;
    StepRow stepRow { *this };
    PerAxis<SequenceControls> sequenceControls;
    BlockMenu menu;
    BlockNotice notice;
    BlockDragAndDrop dragAndDrop;
    std::optional<Axis> learning;
    std::function<std::unique_ptr<juce::AccessibilityHandler>()> accessibilityHandlerFactory;

    juce::Rectangle<int> padBounds;
    std::array<juce::Rectangle<int>, 2> knobBackgrounds;
    bool ctrlDragging = false;
    bool rightClicked = false;
    bool cancellingLearn = false; // the press stopped MIDI learn and does nothing else
    bool padGesture = false; // between a pad press and its release
    bool editGesture = false; // between editStarted and editEnded
    Listener* listener = nullptr;
    int slot = 0; // the slot the listener hears this block's events as

    juce::Point<float> pointerPosition() const;
    void setPadFrom (juce::Point<float> pointer);
    void strokeTo (juce::Point<float> pointer, juce::Point<float> eventPosition);
    void endStroke (juce::Point<float> pointer);
    void showContextMenu (bool atPointer);
    void paintSteps (juce::Graphics&);
    /** The accent as drawn: dimmed in its own hue while the slot is bypassed. */
    juce::Colour drawnAccent() const noexcept;

    /** Tells the listener an event now, or once the current message is done. */
    template <typename... Args>
    void tell (void (Listener::*event) (int, Args...), Args... args)
    {
        if (listener != nullptr)
            (listener->*event) (slot, args...);
    }
    template <typename... Args>
    void tellLater (void (Listener::*event) (int, Args...), Args... args)
    {
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<EffectBlockComponent> (this), event, args...] {
            if (safeThis != nullptr)
                safeThis->tell (event, args...);
        });
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectBlockComponent)
};

} // namespace Braidmix
