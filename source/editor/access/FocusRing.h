#pragma once

#include "editor/looks/ColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

class EditorKeyboard;

/**
    The ring drawn round the control that has the keyboard focus, in the editor's accent colour
    on a black edge so it shows on every background. It lives inside the editor's scaled content,
    so it grows and shrinks with the editor; it takes no clicks and stays hidden while no control
    of the editor has the focus. In a step row it also marks the step the arrows edit.
*/
class FocusRing final : public juce::Component
{
public:
    FocusRing();

    /** Moves the ring to the focused control inside top, or hides it. */
    void follow (juce::Component& top, const EditorKeyboard& keyboard);

    void paint (juce::Graphics&) override;

    /** Where the ring and the step marker are, in top's coordinates (empty while hidden). */
    juce::Rectangle<int> getRingArea() const noexcept { return ringArea; }
    juce::Rectangle<int> getStepArea() const noexcept { return stepArea; }

    static constexpr int margin = 3; // the ring's distance outside the control

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::Rectangle<int> ringArea, stepArea;
};

} // namespace Braidmix
