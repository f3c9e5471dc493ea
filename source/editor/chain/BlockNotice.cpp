/*
 * Holds one timed message and draws the boxes that messages appear in over a block; the owner
 * calls expire and repaints when it returns true.
 */
#include "BlockNotice.h"

#include "XYPad.h"

namespace Braidmix
{

void BlockNotice::show (const juce::String& newText, juce::uint32 nowMs)
{
    text = newText;
    endMs = nowMs + durationMs;
}

bool BlockNotice::expire (juce::uint32 nowMs)
{
    // A notice shown at 1000 ms ends at 2500: expire(2499) keeps it, expire(2500) clears it and
    // returns true, and later calls return false.
    if (text.isEmpty() || nowMs < endMs)
        return false;
    text.clear();
    return true;
}

void BlockNotice::paint (juce::Graphics& g, juce::Rectangle<float> inner, const juce::StringArray& lines, juce::Colour accent) const
{
    const juce::Font font (XYPad::overlayFontHeight);
    const auto lineHeight = XYPad::overlayFontHeight + 2.0f;
    // The box height fits the lines: two lines with a line height of 12 give 24 + 8 = 32.
    const auto box = inner.withSizeKeepingCentre (inner.getWidth() - 8.0f, (float) lines.size() * lineHeight + 8.0f);
    g.setColour (palette->colour (PaletteColour::panel).withAlpha ((juce::uint8) 0xe6));
    g.fillRect (box);
    g.setColour (accent);
    g.drawRect (box, 1.0f);
    g.setFont (font);
    auto area = box.reduced (2.0f, 4.0f);
    for (const auto& line : lines)
        g.drawText (line, area.removeFromTop (lineHeight), juce::Justification::centred, false);
}

} // namespace Braidmix
