#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Braidmix
{

/**
    An accessibility handler whose title and value come from functions, for the editor's own
    components, whose titles and values change with the slot's effect and view.

    A value with get and set is a ranged value from 0 to 1 that assistive technology may set; one
    with only text is read-only.
*/
class EditorAccessibilityHandler final : public juce::AccessibilityHandler
{
public:
    struct Value
    {
        std::function<juce::String()> text;
        std::function<double()> get;
        std::function<void (double)> set;
    };

    EditorAccessibilityHandler (juce::Component&, juce::AccessibilityRole, std::function<juce::String()> title,
                                Value value = {}, juce::AccessibilityActions actions = {});

    juce::String getTitle() const override { return title != nullptr ? title() : juce::String(); }

private:
    std::function<juce::String()> title;
};

/** A text button that tells assistive technology a value: its own text (the direction button's
    "FORWARD") or what valueText gives (the preset name the button opens the menu for). */
class AccessibleTextButton final : public juce::TextButton
{
public:
    std::function<juce::String()> valueText;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

/** An invisible child that shows one value to assistive technology: an axis of a pad, one step of
    a sequence. It takes no clicks and no keyboard focus; its parent handles both. */
class AccessibleValueItem final : public juce::Component
{
public:
    AccessibleValueItem();

    std::function<juce::String()> title;
    EditorAccessibilityHandler::Value value;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace Braidmix
