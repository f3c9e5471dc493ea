/*
 * Builds and lays out the strip below a slot's block: three tab labels, each with an invisible
 * text button over it that takes its clicks, two small round sequence toggles inside the X and Y
 * tabs, and the effect name with the bypass toggle laid invisibly over it. The strip itself draws
 * a frame, one underline per tab, and the accent for the tab of shownMode. colourTabTexts and
 * paint both read shownMode and accentColour, so whoever changes either must call colourTabTexts
 * and repaint for the change to appear.
 */
#include "EffectBlockMetaComponent.h"

namespace Braidmix
{

namespace
{
    constexpr int tabHeight = 30;
    constexpr int toggleSize = 9;
    constexpr int inset = 2; // the strip's frame, all round
    constexpr int nameGap = 6; // between the tabs and the effect name
    constexpr int nameHeightTrim = 34; // what the tabs and the gaps take from the name's height
} // namespace

EffectBlockMetaComponent::EffectBlockMetaComponent()
{
    circle.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);

    static const char* const tabTexts[] = { "PAD", "X SEQ", "Y SEQ" };
    static const char* const tabTips[] = {
        "Show the X/Y pad", "Show and draw the X step sequence", "Show and draw the Y step sequence"
    };
    static const char* const toggleTips[] = { "Click the name to bypass the slot (the name turns grey)",
                                              "Switch the X step sequence on or off", "Switch the Y step sequence on or off" };
    // Every toggle's off colours are this grey for normal, hover and pressed; shouldUseOnColours
    // below gives the on state its own colours.
    const auto grey = palette->colour (PaletteColour::lightText);

    for (size_t k = 0; k < 3; ++k)
    {
        auto& toggle = toggles[k];
        toggle = std::make_unique<juce::ShapeButton> ("BYP" + juce::String ((int) k), grey, grey, grey);
        // The shape is neither resized to fit nor given a shadow: resized() sets each toggle's
        // size, and the circle keeps its proportions within it.
        toggle->setShape (circle, false, true, false);
        toggle->shouldUseOnColours (true);
        toggle->setClickingTogglesState (true);
        toggle->setTooltip (toggleTips[k]);
        addAndMakeVisible (*toggle);

        auto& label = tabLabels[k];
        label = std::make_unique<juce::Label>();
        label->setFont (juce::Font (12.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setText (tabTexts[k], juce::dontSendNotification);
        addAndMakeVisible (*label);

        auto& button = tabButtons[k];
        button = std::make_unique<juce::TextButton>();
        // Fully transparent, so the label under it shows its text while the button takes the
        // clicks.
        button->setLookAndFeel (&transparentLook.get());
        button->setAlpha (0.0f);
        button->setTooltip (tabTips[k]);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (nameLabel);
    nameLabel.setFont (juce::Font (14.0f));
    nameLabel.setColour (juce::Label::backgroundColourId, palette->colour (PaletteColour::nameBackground));
    nameLabel.setColour (juce::Label::textColourId, palette->colour (PaletteColour::nameText));
    nameLabel.setJustificationType (juce::Justification::centred);

    // Colours the tab texts once for the initial shownMode of 0, the pad tab.
    colourTabTexts();
}

EffectBlockMetaComponent::~EffectBlockMetaComponent()
{
    // transparentLook is declared after tabButtons, so it is released before them; the buttons
    // must let go of the look first.
    for (auto& button : tabButtons)
        button->setLookAndFeel (nullptr);
}

void EffectBlockMetaComponent::colourTabTexts()
{
    // The tab whose index equals shownMode gets accentColour, every other tab the light text
    // colour.
    for (size_t k = 0; k < tabLabels.size(); ++k)
        tabLabels[k]->setColour (juce::Label::textColourId, (int) k == shownMode ? accentColour : palette->colour (PaletteColour::lightText));
}

void EffectBlockMetaComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto iw = juce::jmax (0, w - 2 * inset);
    // Each tab gets a third of the inner width, and the last one takes the remainder: at width
    // 101, iw is 97, d is 32, and the tabs are 32, 32 and 33 wide.
    const auto d = iw / 3;

    // With a height of 100, the name is 96 minus 34, which is 62 pixels tall, and it is clamped at
    // 0 on a small strip.
    nameLabel.setBounds (inset, tabHeight + nameGap, iw, juce::jmax (0, juce::jmax (0, h - 2 * inset) - nameHeightTrim));

    const juce::Rectangle<int> tabAreas[] = { { inset, inset, d, tabHeight },
                                              { d + inset, inset, d, tabHeight },
                                              { 2 * d + inset, inset, juce::jmax (0, iw - 2 * d), tabHeight } };

    for (size_t k = 0; k < 3; ++k)
    {
        const auto& area = tabAreas[k];
        // Labels and buttons sit one pixel inside their tab area, which leaves room for the
        // underline that paint draws below each label.
        const juce::Rectangle<int> label { area.getX() + 1, area.getY() + 1, juce::jmax (0, area.getWidth() - 2),
                                           juce::jmax (0, area.getHeight() - 2) };
        tabLabels[k]->setBounds (label);
        tabButtons[k]->setBounds (label);

        // The X and Y toggles sit at the right end of their tab, 3 pixels from the edge and
        // centred vertically.
        if (k > 0)
            toggles[k]->setBounds (label.getRight() - toggleSize - 3,
                                   label.getY() + (label.getHeight() - toggleSize) / 2, toggleSize, toggleSize);
    }

    // The bypass toggle is an invisible click area over the effect name.
    toggles[0]->setBounds (nameLabel.getBounds());
    // Still clickable at zero alpha, so a click on the name flips bypass.
    toggles[0]->setAlpha (0.0f);

    // The tab buttons and the name label were added after the toggles; without this, they would
    // cover the toggles and take their clicks.
    for (auto& toggle : toggles)
        toggle->toFront (false);
}

void EffectBlockMetaComponent::paint (juce::Graphics& g)
{
    // The black fill is left as a 2-pixel frame around the separator-coloured inner rectangle.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (palette->colour (PaletteColour::separator));
    g.fillRect (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4));

    for (size_t k = 0; k < tabLabels.size(); ++k)
    {
        const auto label = tabLabels[k]->getBounds();
        g.setColour ((int) k == shownMode ? accentColour : palette->colour (PaletteColour::inactiveTabUnderline));
        // A 2-pixel underline runs just below each label, in the accent for the shown tab.
        g.fillRect (label.getX(), label.getBottom(), label.getWidth(), 2);
    }
}

} // namespace Braidmix
