/*
 * Lays out the randomizer panel: a title, a 2 x 2 grid of group buttons (XY, FX, SEQ, ALL) and a
 * strip of toggle buttons, one per slot, whose toggle state the controller reads as the inverse of
 * the lock. SlotLockButton paints a lit slot itself in its buttonOnColourId inside a one-pixel
 * black frame and leaves an unlit one to the look. The colours set here are the starting ones; the
 * controller recolours the slot buttons from their effects afterwards.
 */
#include "RandomizerView.h"

namespace Braidmix
{

namespace
{
    // Heights in pixels of the title row and the slot strip; the group grid takes whatever height
    // remains.
    constexpr int titleHeight = 20;
    constexpr int slotStripHeight = 22;
} // namespace

void SlotLockButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    auto& look = getLookAndFeel();

    // A lit (free) slot gets a black fill, then the on colour inset by one pixel, leaving a
    // 1-pixel black border. Hovering and pressing do not change this face.
    if (getToggleState())
    {
        const auto bounds = getLocalBounds();
        g.setColour (juce::Colour (0xff000000));
        g.fillRect (bounds);
        g.setColour (findColour (buttonOnColourId));
        g.fillRect (bounds.reduced (1));
    }
    else
    {
        // An unlit slot is drawn like any text button, so highlight and press feedback come from
        // the look.
        look.drawButtonBackground (g, *this, findColour (buttonColourId), isHighlighted, isDown);
    }

    // The number is drawn in both states, in textColourOnId or textColourOffId according to the
    // toggle.
    look.drawButtonText (g, *this, isHighlighted, isDown);
}

RandomizerView::RandomizerView()
{
    // Both arrays are indexed like groupButtons; the controller matches clicks by this same order.
    static const char* const groupTexts[] = { "XY", "FX", "SEQ", "ALL" };
    static const char* const groupTips[] = { "New random X and Y in the unlocked slots",
                                             "New random effects in the unlocked slots", "New random sequences (settings and steps) in the unlocked slots",
                                             "New random effects, X/Y and sequences in the unlocked slots" };

    for (size_t k = 0; k < groupButtons.size(); ++k)
    {
        auto& button = groupButtons[k];
        addAndMakeVisible (button);
        button.setButtonText (groupTexts[k]);
        button.setTooltip (groupTips[k]);
        button.setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::randomizerBackground));
        button.setColour (juce::TextButton::buttonOnColourId, palette->colour (PaletteColour::randomizerBackground));
        button.setColour (juce::TextButton::textColourOffId, palette->colour (PaletteColour::lightText));
        button.setColour (juce::TextButton::textColourOnId, palette->colour (PaletteColour::randomizerAccent));
    }

    for (size_t n = 0; n < slotButtons.size(); ++n)
    {
        auto& button = slotButtons[n];
        addAndMakeVisible (button);
        button.setButtonText (juce::String ((int) n + 1));
        // Every click flips the toggle state, which is the state the controller reads as free or
        // locked.
        button.setClickingTogglesState (true);
        button.setTooltip ("Slot " + juce::String ((int) n + 1) + ": lit, the randomizer may change it; dark, it is locked. Click to switch.");
        button.setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::randomizerBackground));
        button.setColour (juce::TextButton::buttonOnColourId, palette->colour (PaletteColour::randomizerBackground));
        // These are starting colours only; updateSlotColours overwrites them at its first update.
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
        button.setColour (juce::TextButton::textColourOnId, palette->colour (PaletteColour::randomizerAccent));
    }

    addAndMakeVisible (titleLabel);
    titleLabel.setText ("RANDOM", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (14.0f));
    titleLabel.setColour (juce::Label::textColourId, palette->colour (PaletteColour::lightText));
    titleLabel.setJustificationType (juce::Justification::centred);
}

RandomizerView::~RandomizerView() = default;

void RandomizerView::paint (juce::Graphics& g)
{
    g.fillAll (palette->colour (PaletteColour::separator));
}

void RandomizerView::resized()
{
    const auto w = getWidth(), h = getHeight();

    titleLabel.setBounds (0, 0, w, titleHeight);

    // 2 x 2 grid of group buttons between the title and the slot strip.
    const auto gridH = juce::jmax (0, h - titleHeight - slotStripHeight);
    // Example: with w 101 and gridH 61, leftW is 50 and topH is 30. The right column is then 51
    // wide and the bottom row 31 high, so odd pixels go right and down.
    const auto leftW = w / 2, topH = gridH / 2;
    const juce::Rectangle<int> cells[] = { { 0, titleHeight, leftW, topH }, { leftW, titleHeight, w - leftW, topH }, { 0, titleHeight + topH, leftW, gridH - topH }, { leftW, titleHeight + topH, w - leftW, gridH - topH } };
    for (size_t k = 0; k < groupButtons.size(); ++k)
        groupButtons[k].setBounds (cells[k].reduced (2));

    // Example: if w were 100 with 8 slots, cellW would be 12 and stripX 2, centring the 96-pixel
    // strip.
    const auto cellW = w / numSlots;
    const auto stripX = (w % numSlots) / 2;
    const auto stripY = h - slotStripHeight;
    // reduced (1, 3) trims 1 pixel from each side and 3 from the top and bottom, so each button is
    // 16 pixels high within the 22-pixel strip.
    for (size_t n = 0; n < slotButtons.size(); ++n)
        slotButtons[n].setBounds (
            juce::Rectangle<int> (stripX + (int) n * cellW, stripY, cellW, slotStripHeight).reduced (1, 3));
}

} // namespace Braidmix
