#pragma once

#include "core/Axis.h"
#include "core/ParameterTable.h"
#include "editor/looks/ColourPalette.h"
#include "effects/dsp/AxisReadout.h"
#include "effects/EffectCatalogue.h"
#include "SequenceControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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
class EffectBlockComponent final : public juce::Component, public juce::DragAndDropTarget, public juce::TooltipClient
{
public:
    static constexpr int numSteps = numStepsMax;
    static inline const juce::String slotDragDescription { "fx_slot" };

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

    bool isInterestedInDragSource (const SourceDetails&) override;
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
    void placePad (float x, float y);
    /** One step of a sequence set as a one-bar stroke sets it. */
    void setStep (Axis axis, int step, float value);
    /** X and Y back to their defaults, as a double-click on the pad asks. */
    void resetPad();
    /** A drop, as dragging delivers it: an effect type from the picker, or another block. */
    void drop (const juce::var& description, juce::Component* source);

    /** Shows the right-click menu and later hands the choice to handleMenuChoice. By default an
        asynchronous menu at the mouse; replaceable where no menu window can open (headless runs). */
    std::function<void (const juce::PopupMenu&)> showMenu;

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
        /** The pad pressed, dragged and released; padX and padY hold where. */
        virtual void padPressed (int slot) = 0;
        virtual void padDragged (int slot) = 0;
        virtual void padReleased (int slot) = 0;
        /** A double-click on the pad: X and Y return to their defaults. */
        virtual void padReset (int slot) = 0;
        /** Steps of the shown sequence were drawn. */
        virtual void stepsChanged (int slot, Axis) = 0;
        /** Something was dropped here; droppedDescription and droppedSource say what and from where. */
        virtual void dropped (int slot) = 0;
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

    ViewMode viewMode = ViewMode::pad;
    float padX = 0.0f, padY = 0.0f;
    juce::Colour accentColour { 0xffffffff };
    juce::var droppedDescription;
    juce::Component* droppedSource = nullptr;

    std::array<float, numSteps> xSteps {}, ySteps {};
    SequenceControls xControls, yControls;
    int xPlayStep = 0, yPlayStep = 0;
    bool xSequenceOn = false, ySequenceOn = false;
    int xLength = numSteps, yLength = numSteps;

    // The X and Y twins above, by axis.
    std::array<float, numSteps>& steps (Axis axis) noexcept { return ofAxis (axis, xSteps, ySteps); }
    const std::array<float, numSteps>& steps (Axis axis) const noexcept { return ofAxis (axis, xSteps, ySteps); }
    SequenceControls& controls (Axis axis) noexcept { return ofAxis (axis, xControls, yControls); }
    int& playStep (Axis axis) noexcept { return ofAxis (axis, xPlayStep, yPlayStep); }
    bool& sequenceOn (Axis axis) noexcept { return ofAxis (axis, xSequenceOn, ySequenceOn); }
    int& length (Axis axis) noexcept { return ofAxis (axis, xLength, yLength); }

    /** The axis whose step sequence is shown; none while the pad is. */
    std::optional<Axis> shownSequence() const noexcept
    {
        if (viewMode == ViewMode::pad)
            return std::nullopt;
        return viewMode == ViewMode::xSequence ? Axis::x : Axis::y;
    }

    /** The pad's position as the parameters hold it; repaints when it moves. */
    void setPadPosition (float x, float y);

    /** The current effect's words for X and Y, shown by the readout while the pad is dragged. */
    PerAxis<const char*> axisWords { { "X", "Y" } };
    /** The current effect's value of each axis in its own units ("2.83 kHz"). */
    PerAxis<dsp::AxisReadout> axisReadouts { { dsp::readout::plain, dsp::readout::plain } };
    /** The readout shows while the pad is pressed, and while it has the keyboard focus. */
    bool isShowingReadout() const { return padGesture || hasKeyboardFocus (false); }
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    /** The readout's two lines, such as "CUTOFF 2.83 kHz" and "RESONANCE 0.30": what sounds, so
        an axis that follows its sequence shows its playing step's value ("RESONANCE 0.81 (SEQ)"). */
    juce::StringArray readoutLines() const;
    /** One axis's word and a value of it in the effect's units: "CUTOFF 2.83 kHz". */
    juce::String axisText (Axis axis, float value) const;
    /** The value an axis sounds at: its playing step while its sequence runs, else the pad's. */
    float soundingValue (Axis axis) const noexcept;

    /** A bypassed slot draws its pad, glow and steps dimmed, so it reads as off. */
    bool bypassed = false;

    /** The axis whose controller is being learned: the block says so until a controller moves. */
    std::optional<Axis> learning;

    /** Controllers learned for X and Y (-1: none), listed in the context menu. */
    std::array<int, 2> mappedControllers { -1, -1 };
    /** Called just before the context menu is built, to bring mappedControllers up to date. */
    std::function<void()> beforeContextMenu;
    /** The context menu as it would open now (tests read it; showContextMenu shows it). */
    juce::PopupMenu createContextMenu() const;
    /** Brings the menu up to date and shows it: at the pointer, or over the block for the keyboard. */
    void openContextMenu (bool atPointer);

    /** Builds the block's accessibility handler, whose title and values follow the slot's effect
        and view (the editor's accessibility helper sets it). */
    std::function<std::unique_ptr<juce::AccessibilityHandler>()> accessibilityHandlerFactory;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return accessibilityHandlerFactory != nullptr ? accessibilityHandlerFactory()
                                                      : std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);
    }

    /** A short message drawn over the block (MIDI learn's confirmation) until expireNotice passes
        its end time. */
    void showNotice (const juce::String& text, juce::uint32 nowMs);
    void expireNotice (juce::uint32 nowMs);
    const juce::String& getNotice() const noexcept { return notice; }
    static constexpr juce::uint32 noticeDurationMs = 1500;

    //==============================================================================
    juce::Rectangle<int> getPadBounds() const noexcept { return padBounds; }
    juce::Rectangle<int> getStepsArea() const noexcept { return stepsArea; }
    juce::Rectangle<int> getStepRect (int step) const { return stepRects[(size_t) step]; }

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    const float dotRadius = 6.0f;
    const float frameWidth = 2.0f;
    juce::Rectangle<int> padBounds;
    juce::Rectangle<float> padTravel;
    juce::Rectangle<int> stepsArea;
    std::array<juce::Rectangle<int>, numSteps> stepRects;
    bool ctrlDragging = false;
    bool rightClicked = false;
    bool cancellingLearn = false; // the press stopped MIDI learn and does nothing else
    std::optional<juce::Point<float>> strokeFrom; // the last point of a step-drawing stroke
    bool padGesture = false; // between a pad press and its release
    bool editGesture = false; // between editStarted and editEnded
    juce::String notice;
    juce::uint32 noticeEnd = 0;
    bool dragHover = false;
    juce::Colour hoverColour;
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    std::array<juce::Rectangle<int>, 2> knobBackgrounds;
    Listener* listener = nullptr;
    int slot = 0; // the slot the listener hears this block's events as

    juce::Point<float> pointerPosition() const;
    void setPadFrom (juce::Point<float> pointer);
    void strokeTo (juce::Point<float> pointer, juce::Point<float> eventPosition);
    void endStroke (juce::Point<float> pointer);
    void showContextMenu (bool atPointer = true);
    void paintPad (juce::Graphics&, juce::Rectangle<float> inner);
    void paintSteps (juce::Graphics&);
    void paintReadout (juce::Graphics&, juce::Rectangle<float> inner, juce::Point<float> dot);
    void paintNotice (juce::Graphics&, juce::Rectangle<float> inner, const juce::StringArray& lines);
    /** The accent as drawn: dimmed in its own hue while the slot is bypassed. */
    juce::Colour drawnAccent() const noexcept;
    void layoutSequence();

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
