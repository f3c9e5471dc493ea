#pragma once

#include "ColourPalette.h"
#include "core/Axis.h"
#include "SequenceControls.h"
#include "effects/EffectCatalogue.h"
#include "effects/dsp/AxisReadout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

namespace Braidmix
{

/**
    The square upper part of a slot's column: the XY pad (view mode 0) or the X or Y step sequence
    (modes 1 and 2). It holds display values only and announces what the user does through its
    change broadcasters; EffectChainController does the rest.

    The mouse overrides read the pointer and hand it to the pointer*() functions, which tests call
    directly with positions of their choice.

    Everything that changes the picture repaints the block at once: the pad follows the pointer
    without waiting for the editor's timer.
*/
class EffectBlockComponent final : public juce::Component, public juce::DragAndDropTarget, public juce::TooltipClient
{
public:
    static constexpr int numSteps = 16;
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

    /** Shows the right-click menu and later hands the choice to handleMenuChoice. By default an
        asynchronous menu at the mouse; replaceable where no menu window can open (headless runs). */
    std::function<void (const juce::PopupMenu&)> showMenu;

    //==============================================================================
    juce::ChangeBroadcaster padPressed, padDragged, padReleased, dropped, xStepsChanged, yStepsChanged, mapCcToX,
        mapCcToY, clearCcX, clearCcY;
    /** "LEARN X" / "LEARN Y": wait for the next controller moved (sent asynchronously, as the
        other menu choices); a click on the block while waiting asks to stop (synchronously). */
    juce::ChangeBroadcaster learnCcX, learnCcY, learnCancelled;
    /** A double-click on the pad: X and Y return to their defaults (sent synchronously). */
    juce::ChangeBroadcaster padReset;
    /** A left-button press that may edit the pad or the steps, and its release: the bounds of one
        undoable edit (sent synchronously, around the press's own events). */
    juce::ChangeBroadcaster editStarted, editEnded;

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
    juce::ChangeBroadcaster& stepsChanged (Axis axis) noexcept { return ofAxis (axis, xStepsChanged, yStepsChanged); }
    juce::ChangeBroadcaster& mapCcTo (Axis axis) noexcept { return ofAxis (axis, mapCcToX, mapCcToY); }
    juce::ChangeBroadcaster& clearCc (Axis axis) noexcept { return ofAxis (axis, clearCcX, clearCcY); }
    juce::ChangeBroadcaster& learnCc (Axis axis) noexcept { return ofAxis (axis, learnCcX, learnCcY); }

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectBlockComponent)
};

} // namespace Braidmix
