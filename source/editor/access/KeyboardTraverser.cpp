#include "KeyboardTraverser.h"

#include "EditorKeyboard.h"

namespace Braidmix
{

juce::Component* KeyboardTraverser::getDefaultComponent (juce::Component*)
{
    const auto order = keyboard.focusOrder();
    return order.empty() ? nullptr : order.front();
}

std::vector<juce::Component*> KeyboardTraverser::getAllComponents (juce::Component*)
{
    return keyboard.focusOrder();
}

juce::Component* KeyboardTraverser::step (juce::Component* current, int direction) const
{
    const auto order = keyboard.focusOrder();
    if (order.empty())
        return nullptr;

    // From the editor itself (no control focused) Tab starts at either end; past an end it wraps
    // round.
    const auto found = std::find (order.begin(), order.end(), current);
    if (found == order.end())
        return direction > 0 ? order.front() : order.back();

    const auto size = (long) order.size();
    const auto index = ((long) (found - order.begin()) + direction + size) % size;
    return order[(size_t) index];
}

} // namespace Braidmix
