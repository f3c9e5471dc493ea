/*
 * Tracks the keyboard focus inside the editor and draws an accent ring on a black edge around the
 * focused control. When that control is a block showing a sequence, it draws a second ring around
 * the step the arrows edit. follow works out both areas in top's coordinates and repaints only
 * when one of them moved; paint then draws them.
 */
#include "FocusRing.h"

#include "AccessibleBlock.h"
#include "EditorKeyboard.h"

namespace Braidmix
{

namespace
{
    constexpr float lineWidth = 2.0f, edgeWidth = 1.0f, cornerSize = 3.0f;
} // namespace

FocusRing::FocusRing()
{
    // Takes no clicks, focus or accessibility node, so it never takes anything from the control it
    // outlines; it stays on top so that control cannot hide it.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setAlwaysOnTop (true);
}

void FocusRing::follow (juce::Component& top, const EditorKeyboard& keyboard)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::Rectangle<int> ring, step;

    if (focused != nullptr && focused != &top && top.isParentOf (focused) && focused->isShowing())
    {
        ring = top.getLocalArea (focused, focused->getLocalBounds()).expanded (margin);

        if (auto* block = dynamic_cast<AccessibleBlock*> (focused); block != nullptr && block->shownSequence())
        {
            const auto slot = keyboard.slotOf (focused);
            if (slot >= 0)
                step = top.getLocalArea (focused, block->getStepRect (keyboard.selectedStep (slot))).expanded (2);
        }
    }

    // When neither area changed, the repaint is skipped, so calling follow on every focus change
    // costs nothing while the focus stays put.
    if (ring == ringArea && step == stepArea)
        return;

    ringArea = ring;
    stepArea = step;
    setVisible (! ring.isEmpty());
    setBounds (ring.getUnion (step));
    repaint();
}

void FocusRing::paint (juce::Graphics& g)
{
    auto drawRing = [&] (juce::Rectangle<int> area) {
        // The areas are in top's coordinates, and subtracting this component's position makes them
        // local. The inset of 2 (1 + 2 / 2) makes the outer edge of the 4-wide black stroke end at
        // the area's edge.
        const auto r = area.translated (-getX(), -getY()).toFloat().reduced (edgeWidth + lineWidth * 0.5f);
        g.setColour (juce::Colour (0xff000000));
        g.drawRoundedRectangle (r, cornerSize, lineWidth + 2.0f * edgeWidth);
        g.setColour (palette->colour (PaletteColour::accent));
        g.drawRoundedRectangle (r, cornerSize, lineWidth);
    };

    drawRing (ringArea);
    if (! stepArea.isEmpty())
        drawRing (stepArea);
}

} // namespace Braidmix
