#include "EffectBlockComponent.h"

namespace Braidmix
{

namespace
{
    enum MenuItem
    {
        mapToX = 1,
        mapToY,
        clearX,
        clearY,
        learnX,
        learnY,
        xMappingInfo = 10, // disabled lines that show the learned controllers
        yMappingInfo
    };

    juce::String mappingText (const char* axis, int controller)
    {
        return juce::String (axis) + (controller >= 0 ? ": CC " + juce::String (controller) : ": NO CC MAPPED");
    }

    constexpr float overlayFontHeight = 11.0f;

    /** Height of a step bar at pointer height y: 1 at the bar's top edge, 0 at its bottom. */
    float stepValueAt (juce::Rectangle<int> r, float y)
    {
        return juce::jlimit (0.0f, 1.0f, ((float) r.getY() + (float) r.getHeight() - y) / (float) r.getHeight());
    }
} // namespace

EffectBlockComponent::EffectBlockComponent()
{
    for (auto* controls : { &xControls, &yControls })
    {
        static const char* const captionTexts[] = { "RATE", "LENGTH" };

        for (size_t k = 0; k < 2; ++k)
        {
            auto& caption = controls->captions[k];
            caption.setJustificationType (juce::Justification::centred);
            caption.setFont (juce::Font (12.0f));
            caption.setText (captionTexts[k], juce::dontSendNotification);
            addChildComponent (caption);

            controls->valueLabels[k].setJustificationType (juce::Justification::centred);
            addChildComponent (controls->valueLabels[k]);

            controls->knobs[k].setSliderStyle (juce::Slider::RotaryVerticalDrag);
            controls->knobs[k].setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            addChildComponent (controls->knobs[k]);
        }

        controls->knobs[0].setTooltip ("Rate: the length of a step (1/16 is a sixteenth note); double-click for "
                                       "the default");
        controls->knobs[1].setTooltip ("Length: the steps in use; double-click for the default");
        controls->directionButton.setTooltip ("Play direction: forward, backward or random; click to change");
        controls->randomButton.setTooltip ("Fill all 16 steps with random values");
        addChildComponent (controls->directionButton);
        addChildComponent (controls->randomButton);
    }
}

EffectBlockComponent::~EffectBlockComponent() = default;

void EffectBlockComponent::setListener (Listener* newListener, int slotIndex) noexcept
{
    listener = newListener;
    slot = slotIndex;
}

//==============================================================================
void EffectBlockComponent::resized()
{
    const auto w = getWidth();
    // The block is square: both sizes come from the width.
    padBounds = { 2, 2, juce::jmax (0, w - 4), juce::jmax (0, juce::jmax (0, w) - 4) };
    padTravel = padBounds.toFloat().reduced (dotRadius + frameWidth);
    layoutSequence();
}

void EffectBlockComponent::layoutSequence()
{
    const auto px = padBounds.getX(), py = padBounds.getY(), pw = padBounds.getWidth(), ph = padBounds.getHeight();

    const auto innerH = juce::jmax (0, ph - 4);
    stepsArea = { px + 2, py + 2, juce::jmax (0, pw - 4), innerH / 2 };
    const auto qx = stepsArea.getX(), qy = stepsArea.getY(), qw = stepsArea.getWidth(), qh = stepsArea.getHeight();

    const auto stepW = (int) ((float) qw * 0.0625f);
    const auto offset = (qw - numSteps * stepW) / 2;
    for (int i = 0; i < numSteps; ++i)
        stepRects[(size_t) i] = { qx + offset + 1 + i * stepW, qy, stepW - 2, qh }; // 2-unit gaps between bars

    const auto top = qy + qh + 4;
    const auto rem = (qy + innerH) - top;
    const auto knobZone = juce::jmax (0, rem - 24);
    const auto buttonZone = juce::jmax (0, rem) - knobZone;

    const auto leftX = qx + 2;
    const auto lw = juce::jmax (0, juce::jmax (0, qw / 2) - 4);
    const auto rightX = qx + lw + 6;
    const auto rw = juce::jmax (0, juce::jmax (0, qw - lw - 4) - 4);
    const auto y0 = qy + qh + 6;
    const auto kh = juce::jmax (0, knobZone - 4);

    knobBackgrounds = { juce::Rectangle<int> { leftX, y0, lw, kh }, juce::Rectangle<int> { rightX, y0, rw, kh } };

    const auto b = buttonZone - 4 > 0 ? buttonZone - 24 : -20;
    const auto yb = top + knobZone + 2 + b / 2;

    for (auto* controls : { &xControls, &yControls })
    {
        const int columnX[] = { leftX, rightX };
        const int columnW[] = { lw, rw };

        for (size_t k = 0; k < 2; ++k)
        {
            controls->captions[k].setBounds (columnX[k], y0, columnW[k], 16);
            const juce::Rectangle<int> value {
                columnX[k], y0 + 16, juce::jmax (0, columnW[k] / 2), juce::jmax (0, kh - 16)
            };
            controls->valueLabels[k].setBounds (value);
            controls->knobs[k].setBounds (value.withX (value.getRight()));
        }

        controls->directionButton.setBounds (leftX, yb, lw, 20);
        controls->randomButton.setBounds (rightX, yb, rw, 20);
    }
}

//==============================================================================
void EffectBlockComponent::paint (juce::Graphics& g)
{
    g.setColour (dragHover ? hoverColour : palette->colour (PaletteColour::panel));
    g.fillRect (padBounds);

    const auto inner = padBounds.toFloat().reduced (frameWidth);
    g.setColour (palette->colour (PaletteColour::innerArea));
    g.fillRect (inner);

    if (shownSequence().has_value())
        paintSteps (g);
    else
        paintPad (g, inner);

    if (learning.has_value())
        paintNotice (g, inner, { "MOVE A CONTROLLER FOR " + juce::String (axisLetter (*learning)), "ESC OR CLICK: CANCEL" });
    else if (notice.isNotEmpty())
        paintNotice (g, inner, { notice });
}

juce::Colour EffectBlockComponent::drawnAccent() const noexcept
{
    return bypassed ? ColourPalette::bypassed (accentColour) : accentColour;
}

void EffectBlockComponent::paintPad (juce::Graphics& g, juce::Rectangle<float> inner)
{
    const auto accent = drawnAccent();
    auto pointAt = [this] (float x, float y) {
        return juce::Point<float> { padTravel.getX() + padTravel.getWidth() * juce::jlimit (0.0f, 1.0f, x),
                                    padTravel.getY() + padTravel.getHeight() * (1.0f - juce::jlimit (0.0f, 1.0f, y)) };
    };
    // The solid dot and the glow are what sounds; while a sequence moves an axis, a ring marks the
    // pad's own position, which the sequence returns to when it stops.
    const auto dot = pointAt (soundingValue (Axis::x), soundingValue (Axis::y));
    const auto diameter = 2.0f * dotRadius;

    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 0x24), dot, accent.withAlpha ((juce::uint8) 0),
                                             inner.getBottomLeft(), true));
    g.fillRect (inner);

    if (xSequenceOn || ySequenceOn)
    {
        const auto pad = pointAt (padX, padY);
        const auto ring = juce::jmax (0.0f, diameter - 6.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 102));
        g.drawEllipse (pad.x - ring * 0.5f, pad.y - ring * 0.5f, ring, ring, 2.0f);
    }

    g.setColour (accent);
    g.fillEllipse (dot.x - diameter * 0.5f, dot.y - diameter * 0.5f, diameter, diameter);

    if (isShowingReadout())
        paintReadout (g, inner, dot);
}

float EffectBlockComponent::soundingValue (Axis axis) const noexcept
{
    if (ofAxis (axis, xSequenceOn, ySequenceOn))
        return steps (axis)[(size_t) juce::jlimit (0, numSteps - 1, ofAxis (axis, xPlayStep, yPlayStep))];
    return juce::jlimit (0.0f, 1.0f, ofAxis (axis, padX, padY));
}

juce::StringArray EffectBlockComponent::readoutLines() const
{
    juce::StringArray lines;
    for (const auto axis : bothAxes)
        lines.add (axisText (axis, soundingValue (axis)) + (ofAxis (axis, xSequenceOn, ySequenceOn) ? " (SEQ)" : ""));
    return lines;
}

juce::String EffectBlockComponent::axisText (Axis axis, float value) const
{
    return juce::String (axisWords[axis]) + " " + axisReadouts[axis](juce::jlimit (0.0, 1.0, (double) value));
}

void EffectBlockComponent::paintReadout (juce::Graphics& g, juce::Rectangle<float> inner, juce::Point<float> dot)
{
    // Two short lines in a dark box, in the half of the pad the dot is not in.
    const auto lines = readoutLines();
    const juce::Font font (overlayFontHeight);
    const auto lineHeight = overlayFontHeight + 2.0f;
    auto area = inner.reduced (4.0f);
    const auto boxHeight = 2.0f * lineHeight + 4.0f;
    auto box = dot.y > inner.getCentreY() ? area.removeFromTop (boxHeight) : area.removeFromBottom (boxHeight);
    box = box.withWidth (juce::jmin (
        box.getWidth(), 8.0f + (float) juce::jmax (font.getStringWidth (lines[0]), font.getStringWidth (lines[1]))));

    g.setColour (juce::Colour (0xff000000).withAlpha (0.7f));
    g.fillRect (box);
    g.setFont (font);
    g.setColour (drawnAccent());
    auto text = box.reduced (4.0f, 2.0f);
    for (const auto& line : lines)
        g.drawText (line, text.removeFromTop (lineHeight), juce::Justification::centredLeft, false);
}

void EffectBlockComponent::paintNotice (juce::Graphics& g, juce::Rectangle<float> inner, const juce::StringArray& lines)
{
    const juce::Font font (overlayFontHeight);
    const auto lineHeight = overlayFontHeight + 2.0f;
    const auto box = inner.withSizeKeepingCentre (inner.getWidth() - 8.0f, (float) lines.size() * lineHeight + 8.0f);
    g.setColour (palette->colour (PaletteColour::panel).withAlpha ((juce::uint8) 0xe6));
    g.fillRect (box);
    g.setColour (accentColour);
    g.drawRect (box, 1.0f);
    g.setFont (font);
    auto text = box.reduced (2.0f, 4.0f);
    for (const auto& line : lines)
        g.drawText (line, text.removeFromTop (lineHeight), juce::Justification::centred, false);
}

void EffectBlockComponent::paintSteps (juce::Graphics& g)
{
    const auto axis = *shownSequence();
    const auto& values = steps (axis);
    const auto length = ofAxis (axis, xLength, yLength);
    const auto playStep = ofAxis (axis, xPlayStep, yPlayStep);
    const auto on = ofAxis (axis, xSequenceOn, ySequenceOn);

    const auto c = on ? drawnAccent() : palette->colour (PaletteColour::stepOff);
    const auto b = palette->colour (PaletteColour::stepOff);
    const auto cDim = c.withMultipliedBrightness (0.5f);
    const auto bDim = b.withMultipliedBrightness (0.5f);
    const auto background = palette->colour (PaletteColour::stepBackground);
    const auto backgroundDim =
        background.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) background.getAlpha() * 0.5f)));

    for (int i = 0; i < numSteps; ++i)
    {
        const auto r = stepRects[(size_t) i];
        const auto firstOfFour = i % 4 == 0;

        g.setColour (firstOfFour ? background : backgroundDim);
        g.fillRect (r.getX(), r.getY(), r.getWidth(), r.getHeight() + 2);

        const auto k = juce::jmax (0, (int) ((float) r.getHeight() * values[(size_t) i]));
        if (i < length)
            g.setColour (firstOfFour ? c : cDim);
        else
            g.setColour (firstOfFour ? b : bDim);
        g.fillRect (r.getX(), r.getY() + r.getHeight() - k, r.getWidth(), k);

        if (on && i == playStep)
        {
            g.setColour (palette->colour (PaletteColour::playingStep));
            g.fillRect (r.getX(), r.getY() + r.getHeight() - k, r.getWidth(), k + 2);
        }
    }

    g.setColour (palette->colour (PaletteColour::valueBackground));
    for (auto& r : knobBackgrounds)
        g.fillRect (r);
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
    if (viewMode == ViewMode::pad)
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
    strokeFrom.reset();

    if (learning.has_value())
    {
        cancellingLearn = true;
        tell (&Listener::learnCancelled);
    }
    else if (mods.isLeftButtonDown() && mods.isCommandDown())
    {
        ctrlDragging = true;
    }
    else if (mods.isRightButtonDown())
    {
        rightClicked = true;
        openContextMenu (true);
    }
    else if (mods.isLeftButtonDown())
    {
        editGesture = true;
        tell (&Listener::editStarted);

        if (viewMode == ViewMode::pad)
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
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            container->startDragging (slotDragDescription, this, juce::ScaledImage(), false);
    }
    else if (rightClicked || cancellingLearn)
    {
    }
    else if (shownSequence().has_value())
    {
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
    if (viewMode == ViewMode::pad && mods.isLeftButtonDown() && ! mods.isCommandDown())
        tell (&Listener::padReset);
}

void EffectBlockComponent::pointerUp (juce::ModifierKeys mods, juce::Point<float> pointer)
{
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

    if (editGesture)
    {
        editGesture = false;
        tell (&Listener::editEnded);
    }
}

void EffectBlockComponent::setPadFrom (juce::Point<float> pointer)
{
    // Measured from the block's corner and not clamped: a drag past the edge gives values outside
    // 0..1, which the parameter clamps.
    padX = pointer.x / (float) padBounds.getWidth();
    padY = 1.0f - pointer.y / (float) padBounds.getHeight();
    repaint();
}

void EffectBlockComponent::setPadPosition (float x, float y)
{
    if (juce::approximatelyEqual (x, padX) && juce::approximatelyEqual (y, padY))
        return;

    padX = x;
    padY = y;
    if (viewMode == ViewMode::pad)
        repaint();
}

void EffectBlockComponent::showNotice (const juce::String& text, juce::uint32 nowMs)
{
    notice = text;
    noticeEnd = nowMs + noticeDurationMs;
    repaint();
}

void EffectBlockComponent::expireNotice (juce::uint32 nowMs)
{
    if (notice.isNotEmpty() && nowMs >= noticeEnd)
    {
        notice.clear();
        repaint();
    }
}

void EffectBlockComponent::endStroke (juce::Point<float> pointer)
{
    // The last drag has already drawn up to here: the release writes only the bar it is in
    // (edges excluded, so a release in a gap writes nothing).
    strokeFrom.reset();
    if (! stepsArea.toFloat().contains (pointer))
        return;

    auto& values = steps (*shownSequence());
    for (size_t i = 0; i < (size_t) numSteps; ++i)
    {
        const auto r = stepRects[i];
        if (r.toFloat().contains (pointer))
        {
            values[i] = stepValueAt (r, pointer.y);
            repaint (r);
            break;
        }
    }
    tell (&Listener::stepsChanged, *shownSequence());
}

void EffectBlockComponent::strokeTo (juce::Point<float> pointer, juce::Point<float> eventPosition)
{
    if (! stepsArea.contains (eventPosition.roundToInt()))
    {
        strokeFrom.reset(); // outside the bars: the stroke starts again where it comes back
        return;
    }

    // Every bar the straight line from the stroke's last point to this one crosses, edges
    // included (a drag through the gap between two bars writes the left one), at the line's
    // height over the bar's middle: a fast pointer skips no bar.
    const auto from = strokeFrom.value_or (pointer);
    const auto left = juce::jmin (from.x, pointer.x), right = juce::jmax (from.x, pointer.x);
    auto& values = steps (*shownSequence());

    for (size_t i = 0; i < (size_t) numSteps; ++i)
    {
        const auto r = stepRects[i];
        if ((float) r.getRight() < left || right < (float) r.getX())
            continue;

        const auto x = juce::jlimit (left, right, r.toFloat().getCentreX());
        const auto y = right > left ? from.y + (pointer.y - from.y) * (x - from.x) / (pointer.x - from.x) : pointer.y;
        values[i] = stepValueAt (r, juce::jlimit ((float) stepsArea.getY(), (float) stepsArea.getBottom(), y));
        repaint (r);
    }

    strokeFrom = pointer;
    tell (&Listener::stepsChanged, *shownSequence());
}

juce::PopupMenu EffectBlockComponent::createContextMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (learnX, "LEARN X");
    menu.addItem (learnY, "LEARN Y");
    menu.addSeparator();
    menu.addItem (mapToX, "MAP LAST MOVED CC TO X");
    menu.addItem (mapToY, "MAP LAST MOVED CC TO Y");
    menu.addItem (clearX, "CLEAR X CC MAPPING", mappedControllers[0] >= 0);
    menu.addItem (clearY, "CLEAR Y CC MAPPING", mappedControllers[1] >= 0);
    menu.addSeparator();
    menu.addItem (xMappingInfo, mappingText ("X", mappedControllers[0]), false);
    menu.addItem (yMappingInfo, mappingText ("Y", mappedControllers[1]), false);
    return menu;
}

void EffectBlockComponent::openContextMenu (bool atPointer)
{
    if (beforeContextMenu != nullptr)
        beforeContextMenu();
    showContextMenu (atPointer);
}

void EffectBlockComponent::showContextMenu (bool atPointer)
{
    auto menu = createContextMenu();

    if (showMenu != nullptr)
    {
        showMenu (menu);
        return;
    }

    // The block as target scales the menu with the editor; the area puts it at the pointer.
    const auto options = juce::PopupMenu::Options().withTargetComponent (this);
    menu.showMenuAsync (atPointer ? options.withMousePosition() : options,
                        [safeThis = juce::Component::SafePointer<EffectBlockComponent> (this)] (int result) {
                            if (safeThis != nullptr)
                                safeThis->handleMenuChoice (result);
                        });
}

void EffectBlockComponent::handleMenuChoice (int itemId)
{
    switch (itemId)
    {
        case mapToX:
        case mapToY:
            tellLater (&Listener::mapCcTo, itemId == mapToX ? Axis::x : Axis::y);
            break;
        case clearX:
        case clearY:
            tellLater (&Listener::clearCc, itemId == clearX ? Axis::x : Axis::y);
            break;
        case learnX:
        case learnY:
            tellLater (&Listener::learnCc, itemId == learnX ? Axis::x : Axis::y);
            break;
        default:
            break;
    }
}

//==============================================================================
bool EffectBlockComponent::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void EffectBlockComponent::itemDragEnter (const SourceDetails& details)
{
    const auto& description = details.description;

    if (description.isInt())
    {
        hoverColour = catalogue->colourOf ((int) description);
    }
    else if (description.isString() && description.toString() == slotDragDescription)
    {
        if (auto* source = dynamic_cast<EffectBlockComponent*> (details.sourceComponent.get()))
            hoverColour = source->accentColour;
    }

    dragHover = true;
    repaint();
}

void EffectBlockComponent::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void EffectBlockComponent::itemDropped (const SourceDetails& details)
{
    drop (details.description, details.sourceComponent.get());
}

void EffectBlockComponent::drop (const juce::var& description, juce::Component* source)
{
    droppedDescription = description;
    droppedSource = source;
    dragHover = false;
    repaint();
    tell (&Listener::dropped);
}

//==============================================================================
void EffectBlockComponent::placePad (float x, float y)
{
    // A click in one: the press sets both axes in a host gesture, the release ends it, and the
    // edit bounds make it one undo step.
    tell (&Listener::editStarted);
    setPadPosition (juce::jlimit (0.0f, 1.0f, x), juce::jlimit (0.0f, 1.0f, y));
    tell (&Listener::padPressed);
    tell (&Listener::padReleased);
    tell (&Listener::editEnded);
}

void EffectBlockComponent::setStep (Axis axis, int step, float value)
{
    tell (&Listener::editStarted);
    steps (axis)[(size_t) step] = juce::jlimit (0.0f, 1.0f, value);
    tell (&Listener::stepsChanged, axis);
    repaint();
    tell (&Listener::editEnded);
}

void EffectBlockComponent::resetPad()
{
    tell (&Listener::padReset);
}

} // namespace Braidmix
