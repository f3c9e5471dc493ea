#include "BraidmixAudioProcessorEditor.h"

namespace Braidmix
{

BraidmixAudioProcessorEditor::BraidmixAudioProcessorEditor (BraidmixAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), mainComponent (p)
{
    addAndMakeVisible (mainComponent);
    setResizable (true, true);

    if (auto* constrainer = getConstrainer())
    {
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
        constrainer->setMinimumWidth (designWidth / 4);
    }

    auto width = designWidth;
    auto height = designHeight;

    if (processor.propertiesFile != nullptr)
    {
        width = processor.propertiesFile->getIntValue (widthKey, designWidth);
        height = processor.propertiesFile->getIntValue (heightKey, designHeight);
    }

    setSize (width, height);
}

BraidmixAudioProcessorEditor::~BraidmixAudioProcessorEditor() = default;

void BraidmixAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void BraidmixAudioProcessorEditor::resized()
{
    mainComponent.setBounds (0, 0, designWidth, designHeight);
    const auto scale = (float) getWidth() / (float) designWidth;
    mainComponent.setTransform (juce::AffineTransform::scale (scale));

    if (auto* prefs = processor.propertiesFile.get())
    {
        prefs->setValue (widthKey, getWidth());
        prefs->setValue (heightKey, getHeight());

        const juce::ScopedLock lock (prefs->getLock());
        if (prefs->needsToBeSaved())
            prefs->saveIfNeeded();
    }
}

} // namespace Braidmix
