#pragma once

#include "core/Axis.h"
#include "effects/dsp/AxisReadout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/**
    The pad view of a block: the dot where X and Y sound, the ring at the pad's own position while
    a sequence moves an axis, and the readout that names both axes in the effect's units while the
    pad is pressed or focused. It lives inside its block, which hands it what sounds.
*/
class XYPad final
{
public:
    /** The pad's own position, unclamped while a drag runs past the edge. */
    float position (Axis axis) const noexcept { return positions[axis]; }
    /** True when the position changed. */
    bool setPosition (float x, float y);
    /** Where the pointer puts the pad, measured from the block's corner over the pad's area. */
    void setPositionFrom (juce::Point<float> pointer, juce::Rectangle<int> padBounds);

    void layout (juce::Rectangle<int> padBounds);

    /** The current effect's words for X and Y and its value of each axis in its own units. */
    void setEffect (PerAxis<const char*> words, PerAxis<dsp::AxisReadout> readouts);

    /** One axis's word and a value of it in the effect's units: "CUTOFF 2.83 kHz". */
    juce::String axisText (Axis axis, float value) const;
    /** The readout's two lines: each axis at the value it sounds at, marked while its sequence plays it. */
    juce::StringArray readoutLines (PerAxis<float> sounding, PerAxis<bool> sequenced) const;

    void paint (juce::Graphics&, juce::Rectangle<float> inner, PerAxis<float> sounding, PerAxis<bool> sequenced,
                juce::Colour accent, bool withReadout) const;

    static constexpr float overlayFontHeight = 11.0f;

private:
    void paintReadout (juce::Graphics&, juce::Rectangle<float> inner, juce::Point<float> dot,
                       const juce::StringArray& lines, juce::Colour accent) const;

    static constexpr float dotRadius = 6.0f;
    static constexpr float frameWidth = 2.0f;

    PerAxis<float> positions {};
    PerAxis<const char*> words { { "X", "Y" } };
    PerAxis<dsp::AxisReadout> readouts { { dsp::readout::plain, dsp::readout::plain } };
    juce::Rectangle<float> travel;
};

} // namespace Braidmix
