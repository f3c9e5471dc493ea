#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Braidmix
{

class EditorKeyboard;

/** Tab order from the keyboard's list, computed afresh at every step, so views that show or hide
    controls (a slot switching between its pad and its steps) never leave a stale order behind. */
class KeyboardTraverser final : public juce::ComponentTraverser
{
public:
    explicit KeyboardTraverser (const EditorKeyboard& k) : keyboard (k) {}

    juce::Component* getDefaultComponent (juce::Component*) override;
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, +1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override;

private:
    juce::Component* step (juce::Component* current, int direction) const;

    const EditorKeyboard& keyboard;
};

} // namespace Braidmix
