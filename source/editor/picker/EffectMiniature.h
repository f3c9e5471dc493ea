#pragma once

#include "effects/EffectCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Braidmix
{

/** One effect tile of the picker: drag it onto a block, right-click it for its description. */
class EffectMiniature final : public juce::Component, public juce::SettableTooltipClient
{
public:
    EffectMiniature();
    ~EffectMiniature() override;

    void setType (int typeIndex);
    int getTypeIndex() const noexcept { return typeIndex; }
    const juce::String& getName() const noexcept { return name; }
    juce::Colour getColour() const noexcept { return colour; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Asks the picker (asynchronously) to show this tile's description. */
    juce::ChangeBroadcaster broadcaster;
    bool descriptionEnabled = false;

    /** Builds the tile's accessibility handler (the editor's accessibility helper sets it). */
    std::function<std::unique_ptr<juce::AccessibilityHandler>()> accessibilityHandlerFactory;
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectMiniature)
};

} // namespace Braidmix
