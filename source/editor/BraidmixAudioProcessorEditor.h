#pragma once

#include "MainComponent.h"
#include "core/BraidmixAudioProcessor.h"
#include "core/PreferencesFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix
{

/**
    The plug-in window: one MainComponent laid out at 980 x 600 and scaled to the window, which
    keeps that aspect ratio and remembers its size in the preferences file. It is also the drag
    container that the picker and the effect blocks start their drags from.
*/
class BraidmixAudioProcessorEditor final : public juce::AudioProcessorEditor, public juce::DragAndDropContainer
{
public:
    explicit BraidmixAudioProcessorEditor (BraidmixAudioProcessor&);
    ~BraidmixAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComponent& getMainComponent() noexcept { return mainComponent; }
    static constexpr int tooltipDelayMs = 700;

    /** The tooltip window exists while the pointer is over the editor: it follows the pointer with
        timers of its own, which an editor left alone on screen need not pay for. Created here if
        it does not exist yet. */
    juce::TooltipWindow& getTooltipWindow();
    bool hasTooltipWindow() const noexcept { return tooltipWindow != nullptr; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    BraidmixAudioProcessor& processor;
    MainComponent mainComponent;
    // A child of the scaled content, so tips grow and shrink with the window.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

public:
    const int designWidth = MainComponent::designWidth;
    const int designHeight = MainComponent::designHeight;
    const juce::String widthKey { PreferencesFile::editorWidthKey };
    const juce::String heightKey { PreferencesFile::editorHeightKey };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BraidmixAudioProcessorEditor)
};

} // namespace Braidmix
