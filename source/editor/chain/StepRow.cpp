#include "StepRow.h"

namespace Braidmix
{

namespace
{
    /** Height of a step bar at pointer height y: 1 at the bar's top edge, 0 at its bottom. */
    float stepValueAt (juce::Rectangle<int> r, float y)
    {
        return juce::jlimit (0.0f, 1.0f, ((float) r.getY() + (float) r.getHeight() - y) / (float) r.getHeight());
    }
} // namespace

void StepRow::layout (juce::Rectangle<int> padBounds)
{
    const auto innerH = juce::jmax (0, padBounds.getHeight() - 4);
    area = { padBounds.getX() + 2, padBounds.getY() + 2, juce::jmax (0, padBounds.getWidth() - 4), innerH / 2 };

    const auto stepW = (int) ((float) area.getWidth() * 0.0625f);
    const auto offset = (area.getWidth() - numSteps * stepW) / 2;
    for (int i = 0; i < numSteps; ++i)
        rects[(size_t) i] = { area.getX() + offset + 1 + i * stepW, area.getY(), stepW - 2, area.getHeight() }; // 2-unit gaps between bars
}

bool StepRow::setValues (Axis axis, const StepValues& newValues)
{
    if (rows[axis] == newValues)
        return false;
    rows[axis] = newValues;
    return true;
}

void StepRow::setValue (Axis axis, int step, float value)
{
    rows[axis][(size_t) step] = juce::jlimit (0.0f, 1.0f, value);
}

bool StepRow::endStroke (Axis axis, juce::Point<float> pointer)
{
    // The last drag has already drawn up to here: the release writes only the bar it is in
    // (edges excluded, so a release in a gap writes nothing).
    strokeFrom.reset();
    if (! area.toFloat().contains (pointer))
        return false;

    auto& values = rows[axis];
    for (size_t i = 0; i < (size_t) numSteps; ++i)
    {
        const auto r = rects[i];
        if (r.toFloat().contains (pointer))
        {
            values[i] = stepValueAt (r, pointer.y);
            owner.repaint (r);
            break;
        }
    }
    return true;
}

bool StepRow::strokeTo (Axis axis, juce::Point<float> pointer, juce::Point<float> eventPosition)
{
    if (! area.contains (eventPosition.roundToInt()))
    {
        strokeFrom.reset(); // outside the bars: the stroke starts again where it comes back
        return false;
    }

    // Every bar the straight line from the stroke's last point to this one crosses, edges
    // included (a drag through the gap between two bars writes the left one), at the line's
    // height over the bar's middle: a fast pointer skips no bar.
    const auto from = strokeFrom.value_or (pointer);
    const auto left = juce::jmin (from.x, pointer.x), right = juce::jmax (from.x, pointer.x);
    auto& values = rows[axis];

    for (size_t i = 0; i < (size_t) numSteps; ++i)
    {
        const auto r = rects[i];
        if ((float) r.getRight() < left || right < (float) r.getX())
            continue;

        const auto x = juce::jlimit (left, right, r.toFloat().getCentreX());
        const auto y = right > left ? from.y + (pointer.y - from.y) * (x - from.x) / (pointer.x - from.x) : pointer.y;
        values[i] = stepValueAt (r, juce::jlimit ((float) area.getY(), (float) area.getBottom(), y));
        owner.repaint (r);
    }

    strokeFrom = pointer;
    return true;
}

void StepRow::paint (juce::Graphics& g, Axis axis, const BlockPicture& picture, juce::Colour drawnAccent) const
{
    const auto& values = rows[axis];
    const auto length = picture.length[axis];
    const auto playStep = picture.playStep[axis];
    const auto on = picture.sequenceOn[axis];

    const auto c = on ? drawnAccent : palette->colour (PaletteColour::stepOff);
    const auto b = palette->colour (PaletteColour::stepOff);
    const auto cDim = c.withMultipliedBrightness (0.5f);
    const auto bDim = b.withMultipliedBrightness (0.5f);
    const auto background = palette->colour (PaletteColour::stepBackground);
    const auto backgroundDim =
        background.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) background.getAlpha() * 0.5f)));

    for (int i = 0; i < numSteps; ++i)
    {
        const auto r = rects[(size_t) i];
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
}

} // namespace Braidmix
