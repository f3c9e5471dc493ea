#pragma once

#include "editor/access/AccessibleTile.h"
#include "effects/EffectCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/** One effect tile of the picker: drag it onto a block, right-click it for its description. */
class EffectMiniature final : public juce::Component,
                              public juce::SettableTooltipClient,
                              public AccessibleTile,
                              private juce::AsyncUpdater
{
public:
    /** Hears a tile ask for its description (a right-click, the keyboard's menu key). */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void descriptionRequested (EffectMiniature&) = 0;
    };

    EffectMiniature();
    ~EffectMiniature() override;

    void setType (int typeIndex);
    int getTypeIndex() const noexcept override { return typeIndex; }
    const juce::String& getName() const noexcept override { return name; }
    juce::Component& asComponent() noexcept override { return *this; }
    juce::Colour getColour() const noexcept { return colour; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Tells requests for the description to listener (nullptr: to no one, and a right-click
        asks for nothing). */
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    /** Asks the listener for the description once the current message is done, so a request
        from inside a mouse or key callback finds the editor settled. */
    void requestDescription() override { triggerAsyncUpdate(); }

    /** The tile's accessibility handler comes from the editor's accessibility helper. */
    void setAccessibilityHandlerFactory (std::function<std::unique_ptr<juce::AccessibilityHandler>()> factory) override
    {
        accessibilityHandlerFactory = std::move (factory);
    }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return accessibilityHandlerFactory != nullptr ? accessibilityHandlerFactory()
                                                      : std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);
    }

private:
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    juce::String name;
    juce::Colour colour;
    int typeIndex = 0;
    Listener* listener = nullptr;
    std::function<std::unique_ptr<juce::AccessibilityHandler>()> accessibilityHandlerFactory;

    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectMiniature)
};

} // namespace Braidmix
