/*
 * Lays out and draws the footer band, and gives each knob a caption that turns into its value text
 * while the knob is hovered, dragged or keyboard-focused. A ValueShowingKnob calls notify whenever
 * its hover, drag or focus state changes, and on value changes while showing. The callback
 * installed by setUpKnob then makes its FooterKnob rewrite the caption. The view parents the
 * processor's scope for its own lifetime and detaches it in the destructor.
 */
#include "FooterView.h"

namespace Braidmix
{

namespace
{
    constexpr int sideMargin = 10;
    constexpr int captionHeight = 16;
    constexpr int largestKnob = 40;
    constexpr int frameWidth = 2; // scope frame and the separator line along the top
} // namespace

void ValueShowingKnob::setPointerOver (bool isOver)
{
    pointerOver = isOver;
    notify();
}

void ValueShowingKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setPointerOver (true);
}

void ValueShowingKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    setPointerOver (false);
}

void ValueShowingKnob::startedDragging()
{
    dragging = true;
    notify();
}

void ValueShowingKnob::stoppedDragging()
{
    dragging = false;
    notify();
}

void ValueShowingKnob::valueChanged()
{
    // Value changes only touch the caption while it shows the value; otherwise the caption keeps
    // its fixed text.
    if (isShowingValue())
        notify();
}

void ValueShowingKnob::notify()
{
    // No callback is set until setUpKnob installs one, so state changes before that go nowhere.
    if (onShownValueChanged != nullptr)
        onShownValueChanged();
}

void FooterKnob::showCaptionOrValue()
{
    // The attachment gives the slider its parameter's text ("-6.02 dB", "75.00 %").
    caption.setText (slider.isShowingValue() ? slider.getTextFromValue (slider.getValue()) : captionText,
                     juce::dontSendNotification);
}

FooterView::FooterView (juce::AudioVisualiserComponent& outputScope)
    : scope (&outputScope)
{
    setUpKnob (inKnob, "IN", false);
    setUpKnob (outKnob, "OUT", false);
    setUpKnob (mixKnob, "MIX", true);
    inKnob.slider.setTooltip ("Input gain; double-click for 0 dB");
    outKnob.slider.setTooltip ("Output gain; double-click for 0 dB");
    mixKnob.slider.setTooltip ("Dry/wet mix; double-click for 100 % wet");

    addAndMakeVisible (*scope);
    const auto wave = palette->colour (PaletteColour::meterAccent);
    // The waveform uses the meter accent with its saturation raised by a fifth, capped at 1: a
    // saturation of 0.5 becomes 0.6, and 0.9 becomes 1.0.
    scope->setColours (juce::Colour (0xff000000), wave.withSaturation (juce::jmin (1.0f, wave.getSaturation() * 1.2f)));
    scope->repaint();

    addAndMakeVisible (randomizerView);
}

FooterView::~FooterView()
{
    // The scope is the processor's: hand it back unparented and still, and the knobs their
    // default look.
    removeChildComponent (scope);
    // A repaint rate of 0 stops the scope's repaint timer while it has no parent here.
    scope->setRepaintRate (0);
    // Only the mix knob was given a custom look in setUpKnob, so it alone is reset.
    mixKnob.slider.setLookAndFeel (nullptr);
}

void FooterView::setUpKnob (FooterKnob& knob, const juce::String& captionText, bool bipolar)
{
    addAndMakeVisible (knob.slider);
    knob.slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.slider.setColour (juce::Slider::rotarySliderFillColourId, palette->colour (PaletteColour::meterAccent));

    if (bipolar)
        knob.slider.setLookAndFeel (&knob.bipolarLook.get());

    addAndMakeVisible (knob.caption);
    knob.captionText = captionText;
    knob.caption.setText (captionText, juce::dontSendNotification);
    // The lambda holds the FooterKnob by reference; the knob is a member of this view, so it lives
    // as long as the slider that calls it.
    knob.slider.onShownValueChanged = [&knob] { knob.showCaptionOrValue(); };
    knob.caption.setJustificationType (juce::Justification::centred);
    knob.caption.setFont (juce::Font (12.0f));
    knob.caption.setColour (juce::Label::textColourId, palette->colour (PaletteColour::lightText));
}

void FooterView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // c is a quarter of the width, and b is the height below the top line less the margin. For 800
    // by 100, c is 200, b is 88 and the knobs area is 590,7,200,88.
    const auto c = juce::jmax (0, w / 4);
    const auto b = juce::jmax (0, juce::jmax (0, h - frameWidth) - sideMargin);
    knobsArea = { w - c - sideMargin, 7, c, b };

    const auto columnWidth = juce::jmax (0, c / 3);
    // The knob size is the height left above the caption, capped at largestKnob: with b = 88 it is
    // 40, with b = 50 it is 34.
    const auto k = b - captionHeight > largestKnob ? largestKnob : b - captionHeight;
    // Centres knob and caption together in the area: with b = 88 and k = 40, (88 - 40 - 16) / 2 =
    // 8, so the knobs start at y 15.
    const auto top = knobsArea.getY() + (b - k - captionHeight) / 2;

    int i = 0;
    for (auto* knob : { &inKnob, &outKnob, &mixKnob })
    {
        // Each knob gets a third of the area. The slider is centred in its column and the caption
        // spans the whole column under it.
        const auto columnX = knobsArea.getX() + i++ * (c / 3);
        knob->slider.setBounds (columnX + (columnWidth - k) / 2, top, k, k);
        knob->caption.setBounds (columnX, top + k, columnWidth, captionHeight);
    }

    // The scope frame has the knobs area's size but is centred in the whole band. For 800 by 100
    // it is 300,6,200,88, with the scope inset 2 pixels on each side.
    scopeFrame = { (w - c) / 2, (h - b) / 2, c, b };
    scope->setBounds (scopeFrame.getX() + frameWidth, scopeFrame.getY() + frameWidth,
                      juce::jmax (0, c - 2 * frameWidth), juce::jmax (0, b - 2 * frameWidth));

    // The free left part mirrors the knobs area: same margin, top and size.
    randomizerView.setBounds (sideMargin, knobsArea.getY(), c, b);
}

void FooterView::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (palette->colour (PaletteColour::separator));
    // The top frameWidth rows are the separator line; the rest of the band is panel.
    g.fillRect (0, 0, w, frameWidth);
    g.setColour (palette->colour (PaletteColour::panel));
    g.fillRect (0, frameWidth, w, juce::jmax (0, h - frameWidth));

    g.setColour (palette->colour (PaletteColour::separator));
    // Fills the frame with the separator colour, then blacks out all but a frameWidth border,
    // which leaves the outline around the scope.
    g.fillRect (scopeFrame);
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (scopeFrame.reduced (frameWidth));
}

EditorControls::Footer FooterView::controlsForAccess()
{
    // Gathers raw pointers to this view's own children; they stay valid only while the view
    // exists.
    EditorControls::Footer controls;
    for (auto& button : randomizerView.groupButtons)
        controls.randomizerGroups.push_back (&button);
    for (auto& button : randomizerView.slotButtons)
        controls.randomizerSlots.push_back (&button);
    controls.input = &inKnob.slider;
    controls.output = &outKnob.slider;
    controls.mix = &mixKnob.slider;
    controls.repeatingLabels = { &randomizerView.titleLabel, &inKnob.caption, &outKnob.caption, &mixKnob.caption };
    return controls;
}

} // namespace Braidmix
