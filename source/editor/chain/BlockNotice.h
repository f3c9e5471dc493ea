#pragma once

#include "editor/looks/ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/** A short message drawn over a block (MIDI learn's confirmation) until its time is up, and the
    box every such message is drawn in. */
class BlockNotice final
{
public:
    static constexpr juce::uint32 durationMs = 1500;

    void show (const juce::String& newText, juce::uint32 nowMs);
    /** Clears a notice whose time is up; true when it did. */
    bool expire (juce::uint32 nowMs);
    const juce::String& getText() const noexcept { return text; }

    /** Centred lines in a panel-coloured box framed in the accent. */
    void paint (juce::Graphics&, juce::Rectangle<float> inner, const juce::StringArray& lines, juce::Colour accent) const;

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::String text;
    juce::uint32 endMs = 0;
};

} // namespace Braidmix
