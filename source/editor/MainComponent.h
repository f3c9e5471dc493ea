#pragma once

#include "core/BraidmixAudioProcessor.h"
#include "EditHistory.h"
#include "editor/access/EditorAccessibility.h"
#include "editor/access/EditorKeyboard.h"
#include "editor/access/FocusRing.h"
#include "editor/chain/EffectChainController.h"
#include "editor/chain/EffectChainView.h"
#include "editor/footer/FooterAttachments.h"
#include "editor/footer/FooterView.h"
#include "editor/header/ConfigMenuController.h"
#include "editor/header/HeaderView.h"
#include "editor/header/PresetsController.h"
#include "editor/looks/QVLook.h"
#include "editor/picker/EffectPickerView.h"
#include "editor/randomizer/RandomizerController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Braidmix
{

/**
    All of the editor's content, always laid out at the design size of 980 x 600 (the editor scales
    it with one transform). Stacks header, effect picker, effect chain and footer with 2-unit black
    gaps, owns the controllers that bind them to the processor, and keeps views and processor in
    step every 50 ms.
*/
class MainComponent final : public juce::Component, private juce::Timer
{
public:
    static constexpr int designWidth = 980;
    static constexpr int designHeight = 600;
    static constexpr int timerPeriodMs = 50;
    /** The scope's frame rate while audio runs; it stands still while no audio is processed. */
    static constexpr int scopeFrameRateHz = 60;

    static constexpr int headerHeight = 60;
    static constexpr int pickerHeight = 196;
    static constexpr int footerHeight = 100;
    static constexpr int gap = 2; // black seams between the bands

    explicit MainComponent (BraidmixAudioProcessor& processor);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Ctrl+Z and Ctrl+Shift+Z: undo and redo of the editor's own edits; Escape stops MIDI learn. */
    bool keyPressed (const juce::KeyPress&) override;
    /** A click anywhere in the editor stops MIDI learn. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Tab and Shift+Tab follow the editor's reading order (EditorKeyboard). */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** One period of the refresh, callable without waiting for it. */
    void timerCallback() override;

    /** The display's frames pace the refresh while the editor is on screen, so an open editor adds
        no wake-ups of its own to the window's frame clock; the timer then only checks once a
        second that frames still arrive, and paces the refresh again when they have stopped. */
    static constexpr int frameWatchPeriodMs = 1000;
    bool isPacedByFrames() const noexcept { return isTimerRunning() && getTimerInterval() == frameWatchPeriodMs; }

    qrv::QVLook& getLook() const noexcept { return *lookAndFeel; }

    /** Whether the sound differs from the preset last loaded or saved (the name shows a "*"). */
    bool isModified() const noexcept { return modified; }

    /** Runs a change of the whole state (a preset load, the reset, a program change) as one undo
        step, with the blocks and the modified mark brought up to date before the step ends. */
    void changeAsOneEdit (const std::function<void()>& change);
    static constexpr const char* modifiedMark = " *";

private:
    friend struct MainComponentTestAccess;

    BraidmixAudioProcessor& processor;
    juce::SharedResourcePointer<qrv::QVLook> lookAndFeel;

    EffectPickerView picker;
    EffectChainView chainView;
    HeaderView header;
    FooterView footer;
    EffectChainController chainController;
    PresetsController presetsController;
    FooterAttachments footerAttachments;
    RandomizerController randomizerController;
    ConfigMenuController configMenuController;
    EditHistory history;
    // What the keyboard and the screen reader serve, taken from the views above.
    EditorControls accessControls;
    EditorKeyboard keyboard;
    EditorAccessibility accessibility;
    FocusRing focusRing;

    EditorControls describeControls();
    void refresh (double nowMs);
    void onFrame();
    void updatePresetName();
    bool takeLoadedPreset (const SoundState& sound);
    void updateScope();
    void repaintUncoveredAreas();

    double lastRefreshMs = 0.0, lastFrameMs = 0.0;

    // The processor's state generation the preset's sound (history.presetSound) was taken at.
    SoundState lastSound; // as the previous timer tick saw it
    juce::uint32 presetGeneration = 0;
    bool modified = false;

    // The menus over the editor as the last refresh saw them.
    juce::RectangleList<int> coveringWindows;

    juce::uint32 lastProcessedBlocks = 0;
    bool scopeMoving = true;
    juce::VBlankAttachment frameClock { this, [this] { onFrame(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace Braidmix
