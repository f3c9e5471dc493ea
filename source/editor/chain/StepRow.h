#pragma once

#include "BlockPicture.h"
#include "editor/looks/ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace Braidmix
{

using StepValues = std::array<float, numStepsMax>;

/**
    The sixteen bars of a block's sequence view: the values of both axes' rows as shown, where the
    bars lie, and the strokes the mouse draws across them. It lives inside its block and repaints
    only the bars a stroke changes.
*/
class StepRow final
{
public:
    static constexpr int numSteps = numStepsMax;

    explicit StepRow (juce::Component& owner) : owner (owner) {}

    /** Lays the bars out over the upper half of the pad's inner area. */
    void layout (juce::Rectangle<int> padBounds);

    const StepValues& values (Axis axis) const noexcept { return rows[axis]; }
    /** Replaces a row as shown; true when it differed. */
    bool setValues (Axis axis, const StepValues& newValues);
    /** One step as the keyboard sets it, clamped to 0..1. */
    void setValue (Axis axis, int step, float value);

    /** The stroke's next point: every bar the line from its last point crosses takes the line's
        height there. False while the event lies outside the bars, which ends the stroke. */
    bool strokeTo (Axis axis, juce::Point<float> pointer, juce::Point<float> eventPosition);
    /** The release: writes only the bar it is in; false outside the bars. */
    bool endStroke (Axis axis, juce::Point<float> pointer);
    void forgetStroke() noexcept { strokeFrom.reset(); }

    void paint (juce::Graphics&, Axis shown, const BlockPicture&, juce::Colour drawnAccent) const;

    juce::Rectangle<int> getArea() const noexcept { return area; }
    juce::Rectangle<int> getStepRect (int step) const { return rects[(size_t) step]; }

private:
    friend struct EffectBlockTestAccess;

    juce::Component& owner;
    juce::SharedResourcePointer<ColourPalette> palette;
    PerAxis<StepValues> rows {};
    juce::Rectangle<int> area;
    std::array<juce::Rectangle<int>, numSteps> rects;
    std::optional<juce::Point<float>> strokeFrom; // the last point of a step-drawing stroke
};

} // namespace Braidmix
