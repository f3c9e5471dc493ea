/*
 * Builds and lays out the header band: the product logo at the left, the maker logo at the right,
 * and a centred preset bar. The bar holds a previous arrow, the preset name, a next arrow, and the
 * configuration and save icons. All artwork comes from embedded SVG data. The button drawables are
 * made in the constructor and freed once the buttons are set up, while the two logos are kept for
 * painting. The name label lies under an invisible button of the same bounds that takes its
 * clicks.
 */
#include "HeaderView.h"

#include "BinaryData.h"

namespace Braidmix
{

namespace
{
    std::unique_ptr<juce::Drawable> svg (const char* data, int size)
    {
        // Gives null when the data cannot be parsed; tinted and paint check for that.
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    /** The arrow artwork is white; the header shows it in the accent colour. */
    std::unique_ptr<juce::Drawable> tinted (const char* data, int size, juce::Colour colour)
    {
        auto d = svg (data, size);
        // Only pure white is swapped for the colour; other colours in the artwork stay as they
        // are.
        if (d != nullptr)
            d->replaceColour (juce::Colours::white, colour);
        return d;
    }

    std::unique_ptr<juce::DrawableButton> makeButton (const juce::String& name, juce::DrawableButton::ButtonStyle style,
                                                      const juce::Drawable* normal, const juce::Drawable* down)
    {
        auto b = std::make_unique<juce::DrawableButton> (name, style);
        // setImages copies the drawables, so the temporaries made in the constructor may be freed
        // at the end of its block.
        b->setImages (normal, nullptr, down);
        return b;
    }
} // namespace

HeaderView::HeaderView()
{
    const auto accent = palette->colour (PaletteColour::accent);

    presetLabel.setFont (juce::Font (18.0f));
    presetLabel.setColour (juce::Label::backgroundColourId, accent);
    presetLabel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    presetLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (presetLabel);

    addAndMakeVisible (presetButton);
    // The button is fully transparent and drawn with a transparent look. Added after the label, it
    // lies on top and takes the clicks while the label shows through.
    presetButton.setAlpha (0.0f);
    presetButton.setLookAndFeel (&transparentLook.get());

    {
        // The drawables in this block die at its closing brace, after the buttons have taken their
        // copies.
        const auto prev = tinted (BinaryData::Prev_svg, BinaryData::Prev_svgSize, accent);
        const auto prevDown = tinted (BinaryData::PrevClicked_svg, BinaryData::PrevClicked_svgSize, accent);
        prevButton = makeButton ("prev", juce::DrawableButton::ImageStretched, prev.get(), prevDown.get());

        const auto next = tinted (BinaryData::Next_svg, BinaryData::Next_svgSize, accent);
        const auto nextDown = tinted (BinaryData::NextClicked_svg, BinaryData::NextClicked_svgSize, accent);
        nextButton = makeButton ("next", juce::DrawableButton::ImageStretched, next.get(), nextDown.get());

        const auto config = svg (BinaryData::ConfigIco_svg, BinaryData::ConfigIco_svgSize);
        configButton = makeButton ("config", juce::DrawableButton::ImageFitted, config.get(), nullptr);

        const auto disk = svg (BinaryData::DiskIco_svg, BinaryData::DiskIco_svgSize);
        saveButton = makeButton ("save", juce::DrawableButton::ImageFitted, disk.get(), nullptr);
        saveButton->setTooltip ("Save the current sound as a preset");
    }

    prevButton->setTooltip ("Previous preset");
    nextButton->setTooltip ("Next preset");
    configButton->setTooltip ("Reset, user default, MIDI maps and folders");
    presetButton.setTooltip ("Choose a preset");

    for (auto* b : { prevButton.get(), nextButton.get(), configButton.get(), saveButton.get() })
        addAndMakeVisible (b);

    productLogo = svg (BinaryData::Braidmix_Logo_svg, BinaryData::Braidmix_Logo_svgSize);
    makerLogo = svg (BinaryData::QV_Typo_Light_svg, BinaryData::QV_Typo_Light_svgSize);
}

HeaderView::~HeaderView()
{
    // Clears the custom look set in the constructor before the button is destroyed.
    presetButton.setLookAndFeel (nullptr);
}

void HeaderView::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Logos get the header height less 20 pixels, never below zero: a 60-pixel header gives 40.
    const auto logoHeight = juce::jmax (0, h - 20);
    const auto placement = juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid;

    g.fillAll (palette->colour (PaletteColour::panel));

    if (productLogo != nullptr)
        productLogo->drawWithin (g, juce::Rectangle<int> (10, 10, 200, logoHeight).toFloat(), placement, 1.0f);

    if (makerLogo != nullptr)
    {
        const auto right = getX() + w;
        // The maker logo fills a 192-pixel box that ends 14 pixels from right, is 8 pixels shorter
        // than the product logo and is aligned to its right edge.
        makerLogo->drawWithin (g, juce::Rectangle<int> (right - 206, 14, 192, juce::jmax (0, logoHeight - 8)).toFloat(),
                               juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid, 1.0f);
    }
}

void HeaderView::resized()
{
    // a and b are the top-left of the centred preset bar; every control sits at a fixed offset
    // from it, so the bar moves as one on resize.
    const auto a = (getWidth() - presetBarWidth) / 2;
    const auto b = (getHeight() - presetBarHeight) / 2;

    prevButton->setBounds (a, b, arrowSize, arrowSize);
    presetLabel.setBounds (a + nameX, b, nameWidth, presetBarHeight);
    // The invisible button takes exactly the label's bounds so it covers the whole name.
    presetButton.setBounds (presetLabel.getBounds());
    nextButton->setBounds (a + nextX, b, arrowSize, arrowSize);
    configButton->setBounds (a + configX, b + iconInset, iconSize, iconSize);
    // The save control follows the configuration button with the same 4-unit spacing as the arrows.
    saveButton->setBounds (a + saveX, b + iconInset, iconSize, iconSize);
}

EditorControls::Header HeaderView::controlsForAccess()
{
    // Pointers to this view's own controls, valid while the view exists.
    return { prevButton.get(), &presetButton, nextButton.get(), configButton.get(), saveButton.get(), &presetLabel };
}

} // namespace Braidmix
