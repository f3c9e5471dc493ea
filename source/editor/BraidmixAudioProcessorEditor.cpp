#include "BraidmixAudioProcessorEditor.h"

namespace Braidmix
{

BraidmixAudioProcessorEditor::BraidmixAudioProcessorEditor (BraidmixAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), mainComponent (p)
{
    addAndMakeVisible (mainComponent);
    setResizable (true, true);
    // Enter and exit of every child too: the tooltip window lives while the pointer is inside.
    addMouseListener (this, true);

    if (auto* constrainer = getConstrainer())
    {
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
        constrainer->setMinimumWidth (designWidth / 4);
    }

    auto width = designWidth;
    auto height = designHeight;

    if (processor.preferences() != nullptr)
    {
        width = processor.preferences()->getIntValue (widthKey, designWidth);
        height = processor.preferences()->getIntValue (heightKey, designHeight);
    }

    setSize (width, height);
}

BraidmixAudioProcessorEditor::~BraidmixAudioProcessorEditor()
{
    removeMouseListener (this);
}

juce::TooltipWindow& BraidmixAudioProcessorEditor::getTooltipWindow()
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&mainComponent, tooltipDelayMs);
    return *tooltipWindow;
}

void BraidmixAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    getTooltipWindow();
}

void BraidmixAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // Moving from one control to the next exits one child and enters another: only leaving the
    // whole editor ends the tooltips. The window goes after the event, outside the mouse
    // listeners' dispatch it takes part in.
    if (tooltipWindow == nullptr || isMouseOver (true))
        return;

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<BraidmixAudioProcessorEditor> (this)] {
        if (safeThis != nullptr && ! safeThis->isMouseOver (true))
            safeThis->tooltipWindow.reset();
    });
}

void BraidmixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void BraidmixAudioProcessorEditor::resized()
{
    mainComponent.setBounds (0, 0, designWidth, designHeight);
    const auto scale = (float) getWidth() / (float) designWidth;
    mainComponent.setTransform (juce::AffineTransform::scale (scale));

    if (auto* prefs = processor.preferences())
    {
        prefs->setValue (widthKey, getWidth());
        prefs->setValue (heightKey, getHeight());

        const juce::ScopedLock lock (prefs->getLock());
        if (prefs->needsToBeSaved())
            prefs->saveIfNeeded();
    }
}

} // namespace Braidmix
