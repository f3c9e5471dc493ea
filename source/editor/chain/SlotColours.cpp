/*
 * Colours a slot's column for its effect's accent and bypass state, and is called with the same
 * block and strip at each update. It remembers the accent and name background it last set, and
 * compares the strip's shown mode with the block's view mode. The many setColour calls on sequence
 * controls, toggles and tab labels run only when the accent changes. Tab texts are recoloured on
 * an accent or mode change. The strip repaints only when its mode, its accent or the name
 * background differs from before.
 */
#include "SlotColours.h"

namespace Braidmix
{

void SlotColours::apply (EffectBlockComponent& block, EffectBlockMetaComponent& meta, juce::Colour accent, bool bypassed)
{
    // The strip's own previous accent is kept separately from colouredAccent, so a difference in
    // the strip's field still triggers the repaint below.
    const auto metaAccentBefore = meta.accentColour;
    meta.accentColour = accent;

    // Setting a colour looks its property name up in a string pool: only when it changes.
    const auto recolour = ! colouredAccent.has_value() || *colouredAccent != accent;
    colouredAccent = accent;
    // The strip stores the mode as an int, so both sides are compared as ints.
    const auto modeChanged = (int) block.viewMode() != meta.shownMode;
    meta.shownMode = (int) block.viewMode();

    if (recolour)
    {
        for (const auto axis : bothAxes)
            colourSequenceControls (block.controls (axis), accent);
        for (auto& toggle : meta.toggles)
        {
            toggle->setColours (palette->colour (PaletteColour::lightText), palette->colour (PaletteColour::lightText), accent);
            toggle->setOnColours (accent, accent, palette->colour (PaletteColour::lightText));
        }
        for (auto& label : meta.tabLabels)
            label->setColour (juce::Label::backgroundColourId, palette->colour (PaletteColour::panel));
    }
    if (recolour || modeChanged)
        meta.colourTabTexts();

    // Bypassing swaps only the name background, to the light text colour. Toggling bypass with an
    // unchanged accent therefore sets just the name label and repaints the strip.
    const auto nameBackground = bypassed ? palette->colour (PaletteColour::lightText) : accent;
    const auto nameChanged = ! shownNameBackground.has_value() || *shownNameBackground != nameBackground;
    shownNameBackground = nameBackground;
    if (nameChanged)
        meta.nameLabel.setColour (juce::Label::backgroundColourId, nameBackground);
    // The toggles and the tab bars take the accent without repainting themselves.
    if (modeChanged || meta.accentColour != metaAccentBefore || nameChanged)
        meta.repaint();
}

void SlotColours::colourSequenceControls (SequenceControls& controls, juce::Colour accent)
{
    for (size_t k = 0; k < 2; ++k)
    {
        // Only the accent varies between calls; the palette colours are set again because this
        // runs only on an accent change.
        controls.valueLabels[k].setColour (juce::Label::backgroundColourId, palette->colour (PaletteColour::valueBackground));
        controls.valueLabels[k].setColour (juce::Label::textColourId, accent);
        controls.captions[k].setColour (juce::Label::backgroundColourId, palette->colour (PaletteColour::captionBackground));
        controls.captions[k].setColour (juce::Label::textColourId, palette->colour (PaletteColour::captionText));
        controls.knobs[k].setColour (juce::Slider::rotarySliderFillColourId, accent);
    }

    auto& direction = controls.directionButton;
    direction.setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::panel));
    direction.setColour (juce::TextButton::buttonOnColourId, palette->colour (PaletteColour::panel));
    // The direction text shows the accent whether the button is on or off.
    direction.setColour (juce::TextButton::textColourOffId, accent);
    direction.setColour (juce::TextButton::textColourOnId, accent);

    auto& randomButton = controls.randomButton;
    randomButton.setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::panel));
    randomButton.setColour (juce::TextButton::buttonOnColourId, palette->colour (PaletteColour::panel));
    // RND's text is light when off and takes the accent only when on.
    randomButton.setColour (juce::TextButton::textColourOffId, palette->colour (PaletteColour::lightText));
    randomButton.setColour (juce::TextButton::textColourOnId, accent);
}

} // namespace Braidmix
