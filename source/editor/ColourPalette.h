#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Braidmix
{

/**
    The editor's interface colours, addressed by number (palette colour 0 to 16). One instance is
    shared by every view of every open editor through juce::SharedResourcePointer<ColourPalette>.

     0 panel background (header, picker, footer), pad frame, tab label backgrounds
     1 separator lines, scope frame, tab strip face, randomizer background
     2 light grey text: descriptions, captions, inactive tabs, toggles
     3 accent: preset name background, prev/next arrows, current preset in the menu
     4 accent of the footer knob arcs and the scope waveform
     5 inner area of the pad and step display
     6 highlight of the playing step
     7 step backgrounds
     8 steps of a switched-off sequence and steps beyond the length
     9 background of the sequence knob captions
    10 text of the sequence knob captions
    11 background of the sequence value labels and knob areas
    12 underline of the inactive tabs
    13 initial background of the effect name label
    14 text of the effect name label
    15, 16 randomizer view
*/
struct ColourPalette
{
    static constexpr int numColours = 17;

    std::array<juce::uint32, numColours> argb { 0xff272727, 0xff303030, 0xffbdbdbd, 0xff1c91ab, 0xff1c91ab,
                                                0xff000000, 0x80ffffff, 0x40bdbdbd, 0xffbdbdbd, 0xffbdbdbd,
                                                0xff000000, 0xff272727, 0xffbdbdbd, 0xffbdbdbd, 0xff000000,
                                                0xff1c91ab, 0xff272727 };

    /** Palette colour n; n must be 0 to 16. */
    juce::Colour colour (int n) const { return juce::Colour (argb[(size_t) n]); }
    juce::Colour operator[] (int n) const { return colour (n); }
};

} // namespace Braidmix
