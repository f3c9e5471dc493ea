#include "XYPad.h"

namespace Braidmix
{

bool XYPad::setPosition (float x, float y)
{
    if (juce::approximatelyEqual (x, positions[Axis::x]) && juce::approximatelyEqual (y, positions[Axis::y]))
        return false;
    positions = { { x, y } };
    return true;
}

void XYPad::setPositionFrom (juce::Point<float> pointer, juce::Rectangle<int> padBounds)
{
    // Measured from the block's corner and not clamped: a drag past the edge gives values outside
    // 0..1, which the parameter clamps.
    positions = { { pointer.x / (float) padBounds.getWidth(), 1.0f - pointer.y / (float) padBounds.getHeight() } };
}

void XYPad::layout (juce::Rectangle<int> padBounds)
{
    travel = padBounds.toFloat().reduced (dotRadius + frameWidth);
}

void XYPad::setEffect (PerAxis<const char*> newWords, PerAxis<dsp::AxisReadout> newReadouts)
{
    words = newWords;
    readouts = newReadouts;
}

juce::String XYPad::axisText (Axis axis, float value) const
{
    return juce::String (words[axis]) + " " + readouts[axis](juce::jlimit (0.0, 1.0, (double) value));
}

juce::StringArray XYPad::readoutLines (PerAxis<float> sounding, PerAxis<bool> sequenced) const
{
    juce::StringArray lines;
    for (const auto axis : bothAxes)
        lines.add (axisText (axis, sounding[axis]) + (sequenced[axis] ? " (SEQ)" : ""));
    return lines;
}

void XYPad::paint (juce::Graphics& g, juce::Rectangle<float> inner, PerAxis<float> sounding, PerAxis<bool> sequenced,
                   juce::Colour accent, bool withReadout) const
{
    auto pointAt = [this] (float x, float y) {
        return juce::Point<float> { travel.getX() + travel.getWidth() * juce::jlimit (0.0f, 1.0f, x),
                                    travel.getY() + travel.getHeight() * (1.0f - juce::jlimit (0.0f, 1.0f, y)) };
    };
    // The solid dot and the glow are what sounds; while a sequence moves an axis, a ring marks the
    // pad's own position, which the sequence returns to when it stops.
    const auto dot = pointAt (sounding[Axis::x], sounding[Axis::y]);
    const auto diameter = 2.0f * dotRadius;

    g.setGradientFill (juce::ColourGradient (accent.withAlpha ((juce::uint8) 0x24), dot, accent.withAlpha ((juce::uint8) 0),
                                             inner.getBottomLeft(), true));
    g.fillRect (inner);

    if (sequenced[Axis::x] || sequenced[Axis::y])
    {
        const auto pad = pointAt (positions[Axis::x], positions[Axis::y]);
        const auto ring = juce::jmax (0.0f, diameter - 6.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 102));
        g.drawEllipse (pad.x - ring * 0.5f, pad.y - ring * 0.5f, ring, ring, 2.0f);
    }

    g.setColour (accent);
    g.fillEllipse (dot.x - diameter * 0.5f, dot.y - diameter * 0.5f, diameter, diameter);

    if (withReadout)
        paintReadout (g, inner, dot, readoutLines (sounding, sequenced), accent);
}

void XYPad::paintReadout (juce::Graphics& g, juce::Rectangle<float> inner, juce::Point<float> dot,
                          const juce::StringArray& lines, juce::Colour accent) const
{
    // Two short lines in a dark box, in the half of the pad the dot is not in.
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
    g.setColour (accent);
    auto text = box.reduced (4.0f, 2.0f);
    for (const auto& line : lines)
        g.drawText (line, text.removeFromTop (lineHeight), juce::Justification::centredLeft, false);
}

} // namespace Braidmix
