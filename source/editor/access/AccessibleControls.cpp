/*
 * Builds the editor's accessibility handlers from plain functions. A Value holds text, get and set
 * callbacks, and FunctionValue answers screen reader queries by calling them, so each read shows
 * the control's current state. A value interface is attached only when text is given. Text buttons
 * read out their text and press by clicking; value items are read-only-to-the-pointer sliders.
 */
#include "AccessibleControls.h"

namespace Braidmix
{

namespace
{
    class FunctionValue final : public juce::AccessibilityValueInterface
    {
    public:
        explicit FunctionValue (EditorAccessibilityHandler::Value v) : value (std::move (v)) {}

        bool isReadOnly() const override { return value.set == nullptr; }
        double getCurrentValue() const override
        {
            // Without a getter the number is parsed from the text, so "0.25" gives 0.25 and text
            // without a number gives 0.
            return value.get != nullptr ? value.get() : getCurrentValueAsString().getDoubleValue();
        }
        juce::String getCurrentValueAsString() const override { return value.text(); }
        void setValue (double newValue) override
        {
            // Requests are clamped to the normalised range, so 1.3 sets 1.0; without a setter the
            // request is dropped.
            if (value.set != nullptr)
                value.set (juce::jlimit (0.0, 1.0, newValue));
        }
        void setValueAsString (const juce::String& newValue) override { setValue (newValue.getDoubleValue()); }
        AccessibleValueRange getRange() const override
        {
            // No getter means no numeric range; otherwise 0 to 1 in steps of 0.01.
            if (value.get == nullptr)
                return {};
            return { { 0.0, 1.0 }, 0.01 };
        }

    private:
        EditorAccessibilityHandler::Value value;
    };

    juce::AccessibilityHandler::Interfaces interfacesFor (EditorAccessibilityHandler::Value value)
    {
        // Without text there is nothing to read, so the handler gets no value interface.
        if (value.text == nullptr)
            return {};
        return { std::make_unique<FunctionValue> (std::move (value)) };
    }
} // namespace

EditorAccessibilityHandler::EditorAccessibilityHandler (juce::Component& c, juce::AccessibilityRole role,
                                                        std::function<juce::String()> titleIn, Value value,
                                                        juce::AccessibilityActions actions)
    : juce::AccessibilityHandler (c, role, std::move (actions), interfacesFor (std::move (value))), title (std::move (titleIn))
{
}

std::unique_ptr<juce::AccessibilityHandler> AccessibleTextButton::createAccessibilityHandler()
{
    EditorAccessibilityHandler::Value value;
    // Evaluated at each query, so a changed valueText or button text is heard without rebuilding
    // the handler.
    value.text = [this] { return valueText != nullptr ? valueText() : getButtonText(); };
    return std::make_unique<EditorAccessibilityHandler> (
        *this, juce::AccessibilityRole::button, [this] { return getTitle(); }, value,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { triggerClick(); }));
}

AccessibleValueItem::AccessibleValueItem()
{
    // Clicks fall through to the components beneath, and the item does not ask for keyboard focus.
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

std::unique_ptr<juce::AccessibilityHandler> AccessibleValueItem::createAccessibilityHandler()
{
    return std::make_unique<EditorAccessibilityHandler> (
        *this, juce::AccessibilityRole::slider, [this] { return title != nullptr ? title() : juce::String(); }, value);
}

} // namespace Braidmix
