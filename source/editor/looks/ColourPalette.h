#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Braidmix
{

/** The palette's colours by what they paint. The numbers are the positions in the palette. */
enum class PaletteColour
{
    panel = 0, // panel background (header, picker, footer), pad frame, tab label backgrounds
    separator = 1, // separator lines, scope frame, tab strip face, randomizer background
    lightText = 2, // light grey text: descriptions, captions, inactive tabs, toggles
    accent = 3, // preset name background, prev/next arrows, current preset in the menu
    meterAccent = 4, // footer knob arcs and the scope waveform
    innerArea = 5, // inner area of the pad and step display
    playingStep = 6, // highlight of the playing step
    stepBackground = 7, // step backgrounds
    stepOff = 8, // steps of a switched-off sequence and steps beyond the length
    captionBackground = 9, // background of the sequence knob captions
    captionText = 10, // text of the sequence knob captions
    valueBackground = 11, // background of the sequence value labels and knob areas
    inactiveTabUnderline = 12, // underline of the inactive tabs
    nameBackground = 13, // initial background of the effect name label
    nameText = 14, // text of the effect name label
    randomizerAccent = 15, // randomizer view
    randomizerBackground = 16 // randomizer view
};

/**
    The editor's interface colours. One instance is shared by every view of every open editor, and
    by the look, through juce::SharedResourcePointer<ColourPalette>.
*/
struct ColourPalette
{
    static constexpr int numColours = 17;

    std::array<juce::uint32, numColours> argb { 0xff272727, 0xff303030, 0xffbdbdbd, 0xff1c91ab, 0xff1c91ab,
                                                0xff000000, 0x80ffffff, 0x40bdbdbd, 0xffbdbdbd, 0xffbdbdbd,
                                                0xff000000, 0xff272727, 0xffbdbdbd, 0xffbdbdbd, 0xff000000,
                                                0xff1c91ab, 0xff272727 };

    juce::Colour colour (PaletteColour c) const { return juce::Colour (argb[(size_t) c]); }
    juce::Colour operator[] (PaletteColour c) const { return colour (c); }

    /** An effect's colour on a bypassed slot: the same hue, dark, so the slot reads as off. */
    static juce::Colour bypassed (juce::Colour effectColour) { return effectColour.withMultipliedBrightness (0.35f); }
};

} // namespace Braidmix
