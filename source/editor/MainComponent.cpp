#include "MainComponent.h"

namespace Braidmix
{

MainComponent::MainComponent (BraidmixAudioProcessor& p)
    : processor (p)
    , footer (p.outputVisualiser)
    , chainController (chainView, p)
    , presetsController (p, header)
    , footerAttachments (p.parameters, footer)
    , randomizerController (p, chainController, footer.randomizerView)
    , configMenuController (p, *header.configButton)
{
    // Menus, tooltips and bubbles open as their own windows: they find the look as the default.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel.get());
    setLookAndFeel (&lookAndFeel.get());

    addAndMakeVisible (picker);
    addAndMakeVisible (chainView);
    addAndMakeVisible (header);
    addAndMakeVisible (footer);

    randomizerController.loadSlotLocks();
    startTimer (timerPeriodMs);
}

MainComponent::~MainComponent()
{
    stopTimer();
    randomizerController.storeSlotLocks();
    setLookAndFeel (nullptr);

    // The last editor to close takes the look off the desktop before the look goes away.
    if (lookAndFeel.getReferenceCount() == 1 &&
        &juce::Desktop::getInstance().getDefaultLookAndFeel() == &lookAndFeel.get())
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MainComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    header.setBounds (0, 0, w, headerHeight);
    picker.setBounds (0, headerHeight + gap, juce::jmax (0, w), pickerHeight);
    const auto chainTop = picker.getBottom() + gap;
    chainView.setBounds (0, chainTop, w, juce::jmax (0, juce::jmax (0, h - chainTop) - (footerHeight + gap)));
    footer.setBounds (0, h - footerHeight, w, footerHeight);
}

void MainComponent::timerCallback()
{
    processor.applyPendingProgramChange();
    chainController.update();
    header.presetLabel.setText (processor.presetName.get(), juce::sendNotification);
    randomizerController.updateSlotColours();
}

} // namespace Braidmix
