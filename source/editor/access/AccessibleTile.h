#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Braidmix
{

/** An effect tile of the picker as the keyboard and a screen reader reach it; the tile implements it. */
class AccessibleTile
{
public:
    virtual ~AccessibleTile() = default;

    virtual juce::Component& asComponent() noexcept = 0;
    virtual int getTypeIndex() const noexcept = 0;
    virtual const juce::String& getName() const noexcept = 0;
    /** Asks for the tile's description, as a right-click does. */
    virtual void requestDescription() = 0;

    /** Builds the tile's accessibility handler (nullptr: a plain one). */
    virtual void setAccessibilityHandlerFactory (std::function<std::unique_ptr<juce::AccessibilityHandler>()>) = 0;
};

} // namespace Braidmix
