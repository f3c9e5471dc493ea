/*
 * Draws one chain slot as a square block, showing either its XY pad or one axis's step sequence,
 * and turns mouse presses, drags and drops into calls on its Listener. The chain controller pushes
 * a BlockPicture through show and step values through setSteps, and the block repaints only when
 * what it draws changes. A press sets flags that decide what the following drags and the release
 * do. placePad, setStep and resetPad let the keyboard and the accessibility tree send the same
 * Listener calls a mouse would, inside the same edit bounds.
 */
#include "EffectBlockComponent.h"

namespace Braidmix
{

EffectBlockComponent::EffectBlockComponent()
{
    // Both axes' sequence controls are children from the start; show only switches which one is
    // visible.
    for (const auto axis : bothAxes)
        sequenceControls[axis].addTo (*this);
}

EffectBlockComponent::~EffectBlockComponent() = default;

void EffectBlockComponent::setListener (Listener* newListener, int slotIndex) noexcept
{
    listener = newListener;
    slot = slotIndex;
}

std::unique_ptr<juce::AccessibilityHandler> EffectBlockComponent::createAccessibilityHandler()
{
    // Without a factory the block gets a plain handler with an unspecified role.
    return accessibilityHandlerFactory != nullptr ? accessibilityHandlerFactory()
                                                  : std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);
}

//==============================================================================
void EffectBlockComponent::show (const BlockPicture& picture)
{
    // Visibility is set on every call, but the repaint waits for a difference reported by
    // drawsDifferentlyFrom, so an idle editor repaints nothing.
    const auto before = shown;
    shown = picture;
    for (const auto axis : bothAxes)
        sequenceControls[axis].setVisible (shown.viewMode == sequenceViewOf (axis));
    if (shown.drawsDifferentlyFrom (before))
        repaint();
}

void EffectBlockComponent::setViewMode (ViewMode mode)
{
    if (shown.viewMode != mode)
        repaint();
    // Only the mode changes here; the sequence controls' visibility follows on the next call to
    // show.
    shown.viewMode = mode;
}

void EffectBlockComponent::showEffect (PerAxis<const char*> words, PerAxis<dsp::AxisReadout> readouts)
{
    pad.setEffect (words, readouts);
}

void EffectBlockComponent::setSteps (Axis axis, const StepValues& values)
{
    if (stepRow.setValues (axis, values))
        repaint();
}

void EffectBlockComponent::setLearning (std::optional<Axis> axis)
{
    learning = axis;
    repaint();
}

std::optional<Axis> EffectBlockComponent::shownSequence() const noexcept
{
    if (shown.viewMode == ViewMode::pad)
        return std::nullopt;
    return shown.viewMode == ViewMode::xSequence ? Axis::x : Axis::y;
}

//==============================================================================
void EffectBlockComponent::resized()
{
    // There is a 2-pixel margin on each side: a width of 100 gives a pad of {2, 2, 96, 96}, and
    // any width under 4 gives an empty pad.
    const auto w = getWidth();
    // The block is square: both sizes come from the width.
    padBounds = { 2, 2, juce::jmax (0, w - 4), juce::jmax (0, juce::jmax (0, w) - 4) };
    pad.layout (padBounds);
    stepRow.layout (padBounds);
    for (const auto axis : bothAxes)
        knobBackgrounds = sequenceControls[axis].layOut (stepRow.getArea(), padBounds.getY() + 2 + juce::jmax (0, padBounds.getHeight() - 4));
}

//==============================================================================
void EffectBlockComponent::paint (juce::Graphics& g)
{
    // The hover colour fills the whole pad, and the inner fill covers all but a 2-pixel frame, so
    // a hovering drag shows as a coloured frame.
    g.setColour (dragAndDrop.isHovering() ? dragAndDrop.getHoverColour() : palette->colour (PaletteColour::panel));
    g.fillRect (padBounds);

    const auto frameWidth = 2.0f;
    const auto inner = padBounds.toFloat().reduced (frameWidth);
    g.setColour (palette->colour (PaletteColour::innerArea));
    g.fillRect (inner);

    if (shownSequence().has_value())
        paintSteps (g);
    else
        pad.paint (g, inner, { { soundingValue (Axis::x), soundingValue (Axis::y) } }, shown.sequenceOn, drawnAccent(), isShowingReadout());

    // The learn prompt takes priority over any pending notice.
    if (learning.has_value())
        notice.paint (g, inner, { "MOVE A CONTROLLER FOR " + juce::String (axisLetter (*learning)), "ESC OR CLICK: CANCEL" }, shown.accent);
    else if (notice.getText().isNotEmpty())
        notice.paint (g, inner, { notice.getText() }, shown.accent);
}

juce::Colour EffectBlockComponent::drawnAccent() const noexcept
{
    return shown.bypassed ? ColourPalette::bypassed (shown.accent) : shown.accent;
}

void EffectBlockComponent::paintSteps (juce::Graphics& g)
{
    stepRow.paint (g, *shownSequence(), shown, drawnAccent());

    g.setColour (palette->colour (PaletteColour::valueBackground));
    for (auto& r : knobBackgrounds)
        g.fillRect (r);
}

float EffectBlockComponent::soundingValue (Axis axis) const noexcept
{
    // A running sequence sounds its play step, clamped into the step array; otherwise the pad
    // position sounds, clamped to 0..1.
    if (shown.sequenceOn[axis])
        return steps (axis)[(size_t) juce::jlimit (0, numSteps - 1, shown.playStep[axis])];
    return juce::jlimit (0.0f, 1.0f, pad.position (axis));
}

juce::StringArray EffectBlockComponent::readoutLines() const
{
    return pad.readoutLines ({ { soundingValue (Axis::x), soundingValue (Axis::y) } }, shown.sequenceOn);
}

//==============================================================================
juce::Point<float> EffectBlockComponent::pointerPosition() const
{
    // The desktop position through every parent transform, so the editor's scaling is honoured.
    return getLocalPoint (nullptr, juce::Desktop::getMousePosition().toFloat());
}

void EffectBlockComponent::mouseDown (const juce::MouseEvent& e)
{
    pointerDown (e.mods, pointerPosition());
}

void EffectBlockComponent::mouseDrag (const juce::MouseEvent& e)
{
    pointerDrag (e.mods, e.position, pointerPosition());
}

void EffectBlockComponent::mouseUp (const juce::MouseEvent& e)
{
    pointerUp (e.mods, pointerPosition());
}

void EffectBlockComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    pointerDoubleClick (e.mods);
}

juce::String EffectBlockComponent::getTooltip()
{
    if (shown.viewMode == ViewMode::pad)
        return "Drag to play X and Y; double-click for the defaults. Ctrl-drag moves the slot; "
               "right-click for MIDI learn.";
    return "Draw the steps with the mouse. Ctrl-drag moves the slot; right-click for MIDI learn.";
}

void EffectBlockComponent::pointerDown (juce::ModifierKeys mods, juce::Point<float> pointer)
{
    // The menu is asynchronous, so the release of a right click may never reach this block; a new
    // press starts clean.
    ctrlDragging = false;
    rightClicked = false;
    cancellingLearn = false;
    stepRow.forgetStroke();

    // While learning, any button only cancels the learn, and the flag makes this gesture's drags
    // and release do nothing.
    if (learning.has_value())
    {
        cancellingLearn = true;
        tell (&Listener::learnCancelled);
    }
    else if (mods.isLeftButtonDown() && mods.isCommandDown())
    {
        // Command (Ctrl) with the left button marks a slot drag, which starts on the first drag
        // event.
        ctrlDragging = true;
    }
    else if (mods.isRightButtonDown())
    {
        rightClicked = true;
        openContextMenu (true);
    }
    else if (mods.isLeftButtonDown())
    {
        // Opens the edit bounds that pointerUp closes, so the press, the drags and the release
        // form one undo step.
        editGesture = true;
        tell (&Listener::editStarted);

        if (shown.viewMode == ViewMode::pad)
        {
            padGesture = true;
            setPadFrom (pointer);
            tell (&Listener::padPressed);
        }
        else
        {
            strokeTo (pointer, pointer); // the pressed step first, however fast the stroke leaves it
        }
    }
}

void EffectBlockComponent::pointerDrag (
    juce::ModifierKeys mods, juce::Point<float> eventPosition, juce::Point<float> pointer)
{
    if (ctrlDragging)
    {
        BlockDragAndDrop::startDraggingSlot (*this);
    }
    else if (rightClicked || cancellingLearn)
    {
    }
    else if (shownSequence().has_value())
    {
        // In a sequence view, the stroke uses both the pointer and the event position; in the pad
        // view, the pad moves only while the left button is held.
        strokeTo (pointer, eventPosition);
    }
    else if (mods.isLeftButtonDown())
    {
        setPadFrom (pointer);
        tell (&Listener::padDragged);
    }
}

void EffectBlockComponent::pointerDoubleClick (juce::ModifierKeys mods)
{
    if (shown.viewMode == ViewMode::pad && mods.isLeftButtonDown() && ! mods.isCommandDown())
        tell (&Listener::padReset);
}

void EffectBlockComponent::pointerUp (juce::ModifierKeys mods, juce::Point<float> pointer)
{
    // Flagged gestures only reset here: their release changes no pad or step value.
    if (ctrlDragging || rightClicked || cancellingLearn)
    {
        ctrlDragging = false;
        rightClicked = false;
        cancellingLearn = false;
    }
    else if (shownSequence().has_value())
    {
        endStroke (pointer);
    }
    else if (mods.isLeftButtonDown())
    {
        setPadFrom (pointer);
        padGesture = false;
        repaint();
        tell (&Listener::padReleased);
    }

    // editEnded goes out whichever branch ran, but only when the press opened the bounds.
    if (editGesture)
    {
        editGesture = false;
        tell (&Listener::editEnded);
    }
}

void EffectBlockComponent::setPadFrom (juce::Point<float> pointer)
{
    pad.setPositionFrom (pointer, padBounds);
    repaint();
}

void EffectBlockComponent::setPadPosition (float x, float y)
{
    // Repaints only when the position changed and the pad is the view on show.
    if (pad.setPosition (x, y) && shown.viewMode == ViewMode::pad)
        repaint();
}

void EffectBlockComponent::setPadValue (Axis axis, float value)
{
    // Keeps the other axis where it is: setting x to 0.3 with the pad at (0.5, 0.8) moves it to
    // (0.3, 0.8).
    PerAxis<float> position { { pad.position (Axis::x), pad.position (Axis::y) } };
    position[axis] = value;
    setPadPosition (position[Axis::x], position[Axis::y]);
}

void EffectBlockComponent::showNotice (const juce::String& text, juce::uint32 nowMs)
{
    notice.show (text, nowMs);
    repaint();
}

void EffectBlockComponent::expireNotice (juce::uint32 nowMs)
{
    if (notice.expire (nowMs))
        repaint();
}

void EffectBlockComponent::endStroke (juce::Point<float> pointer)
{
    // The listener hears about the steps only when the stroke changed a value.
    if (stepRow.endStroke (*shownSequence(), pointer))
        tell (&Listener::stepsChanged, *shownSequence());
}

void EffectBlockComponent::strokeTo (juce::Point<float> pointer, juce::Point<float> eventPosition)
{
    if (stepRow.strokeTo (*shownSequence(), pointer, eventPosition))
        tell (&Listener::stepsChanged, *shownSequence());
}

//==============================================================================
void EffectBlockComponent::openContextMenu (bool atPointer)
{
    if (beforeContextMenu != nullptr)
        beforeContextMenu();
    showContextMenu (atPointer);
}

void EffectBlockComponent::showContextMenu (bool atPointer)
{
    // When showMenu is set, it receives the built menu and no popup opens here.
    if (showMenu != nullptr)
    {
        showMenu (menu.create());
        return;
    }
    menu.show (*this, atPointer, [this] (int result) { handleMenuChoice (result); });
}

void EffectBlockComponent::handleMenuChoice (int itemId)
{
    const auto choice = BlockMenu::choiceOf (itemId);
    // A dismissal (0) and the disabled info lines map to no choice and are ignored.
    if (! choice.has_value())
        return;

    switch (choice->request)
    {
        case BlockMenu::Request::mapCc:
            tellLater (&Listener::mapCcTo, choice->axis);
            break;
        case BlockMenu::Request::clearCc:
            tellLater (&Listener::clearCc, choice->axis);
            break;
        case BlockMenu::Request::learnCc:
            tellLater (&Listener::learnCc, choice->axis);
            break;
    }
}

//==============================================================================
void EffectBlockComponent::itemDragEnter (const SourceDetails& details)
{
    dragAndDrop.enter (details.description, details.sourceComponent.get());
    repaint();
}

void EffectBlockComponent::itemDragExit (const SourceDetails&)
{
    dragAndDrop.exit();
    repaint();
}

void EffectBlockComponent::itemDropped (const SourceDetails& details)
{
    drop (details.description, details.sourceComponent.get());
}

void EffectBlockComponent::drop (const juce::var& description, juce::Component* source)
{
    // Hover is cleared before the listener runs; without a listener, a drop only clears the hover.
    dragAndDrop.exit();
    repaint();
    if (listener != nullptr)
        listener->dropped (slot, description, source);
}

//==============================================================================
void EffectBlockComponent::placePad (float x, float y)
{
    // A click in one: the press sets both axes in a host gesture, the release ends it, and the
    // edit bounds make it one undo step.
    tell (&Listener::editStarted);
    // Out-of-range input is clamped first: (1.4, -0.2) becomes (1, 0).
    setPadPosition (juce::jlimit (0.0f, 1.0f, x), juce::jlimit (0.0f, 1.0f, y));
    tell (&Listener::padPressed);
    tell (&Listener::padReleased);
    tell (&Listener::editEnded);
}

void EffectBlockComponent::setStep (Axis axis, int step, float value)
{
    tell (&Listener::editStarted);
    stepRow.setValue (axis, step, value);
    // stepsChanged comes before editEnded, so the change falls inside the edit bounds.
    tell (&Listener::stepsChanged, axis);
    repaint();
    tell (&Listener::editEnded);
}

void EffectBlockComponent::resetPad()
{
    // Sends the same call a double-click on the pad does, with no edit bounds around it.
    tell (&Listener::padReset);
}

} // namespace Braidmix
