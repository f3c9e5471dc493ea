#pragma once

#include "editor/access/AccessibleControls.h"
#include "editor/access/EditorControls.h"
#include "editor/looks/ColourPalette.h"
#include "editor/looks/QVTransparentLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Braidmix
{

/**
    The top band: product logo at the left, maker lettering at the right and, in the middle, the
    preset bar (previous arrow, preset name, next arrow, configuration button, save button). The
    name label sits under an invisible button that opens the preset menu. Behaviour lives in
    PresetsController and ConfigMenuController; this class only draws and lays out.
*/
class HeaderView final : public juce::Component
{
public:
    HeaderView();
    ~HeaderView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The preset bar's controls, for the keyboard and the screen reader. */
    EditorControls::Header controlsForAccess();

    /** Width of the preset bar from the previous arrow to the configuration button's right edge
        plus its margin; the bar is centred on it. */
    static constexpr int presetBarWidth = 320;
    static constexpr int presetBarHeight = 24;

    // The preset bar from its left edge: the arrows and the name are as high as the bar, the two
    // icon buttons smaller and centred on it.
    static constexpr int arrowSize = presetBarHeight;
    static constexpr int nameX = 29, nameWidth = 262;
    static constexpr int nextX = 296;
    static constexpr int configX = 332, saveX = 356;
    static constexpr int iconSize = 20, iconInset = (presetBarHeight - iconSize) / 2;

private:
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::SharedResourcePointer<qrv::QVTransparentLook> transparentLook;

public:
    juce::Label presetLabel;
    AccessibleTextButton presetButton;
    std::unique_ptr<juce::DrawableButton> prevButton;
    std::unique_ptr<juce::DrawableButton> nextButton;
    std::unique_ptr<juce::DrawableButton> configButton;
    /** Saves the current state as a named preset (PresetsController). */
    std::unique_ptr<juce::DrawableButton> saveButton;

private:
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::Drawable> makerLogo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderView)
};

} // namespace Braidmix
