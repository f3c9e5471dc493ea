#pragma once

#include "editor/access/EditorControls.h"
#include "editor/looks/ColourPalette.h"
#include "editor/looks/QVBipolarLook.h"
#include "editor/randomizer/RandomizerView.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

namespace Braidmix
{

/**
    A knob that knows when its value should be read: while the pointer is over it or drags it.
    Its owner shows the value (in the parameter's own text) in place of the caption meanwhile.
*/
class ValueShowingKnob final : public juce::Slider
{
public:
    /** Called whenever what the caption should show changes. */
    std::function<void()> onShownValueChanged;

    /** While hovered, turned, or focused for the keyboard. */
    bool isShowingValue() const { return pointerOver || dragging || hasKeyboardFocus (false); }
    void focusGained (FocusChangeType) override { notify(); }
    void focusLost (FocusChangeType) override { notify(); }
    void setPointerOver (bool isOver);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

private:
    void notify();
    bool pointerOver = false, dragging = false;
};

/** A footer knob and its caption below it. Only the mix knob draws with the bipolar look. */
struct FooterKnob
{
    ValueShowingKnob slider;
    juce::Label caption;
    juce::String captionText;
    juce::SharedResourcePointer<qrv::QVBipolarLook> bipolarLook;

    /** The caption, or the value's text while the knob is hovered or dragged. */
    void showCaptionOrValue();
};

/**
    The bottom band: the randomizer panel at the left, the processor's output scope framed in the
    centre, and the IN / OUT / MIX knobs at the right. The knobs are attached to their parameters
    by the main component (FooterAttachments). The scope belongs to the processor and outlives
    this view; the footer only shows it while it exists.
*/
class FooterView final : public juce::Component
{
public:
    explicit FooterView (juce::AudioVisualiserComponent& outputScope);
    ~FooterView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The randomizer's buttons and the knobs, for the keyboard and the screen reader. */
    EditorControls::Footer controlsForAccess();

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::AudioVisualiserComponent* scope;

public:
    RandomizerView randomizerView;
    FooterKnob inKnob, outKnob, mixKnob;

    juce::Rectangle<int> getKnobsArea() const noexcept { return knobsArea; }
    juce::Rectangle<int> getScopeFrame() const noexcept { return scopeFrame; }
    juce::AudioVisualiserComponent& getScope() const noexcept { return *scope; }

private:
    juce::Rectangle<int> knobsArea;
    juce::Rectangle<int> scopeFrame;

    void setUpKnob (FooterKnob& knob, const juce::String& captionText, bool bipolar);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterView)
};

} // namespace Braidmix
