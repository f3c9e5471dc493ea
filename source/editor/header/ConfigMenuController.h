#pragma once

#include "core/BraidmixAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Braidmix
{

/**
    The configuration button's menu of global actions: reset, save as default, MIDI map load and
    save, what starts the sequencers, the quality (ticked in High), show the preset folder and the
    preferences file, and the
    product version as a disabled last line. Menu and file dialogs are asynchronous; a cancelled dialog changes nothing.
*/
class ConfigMenuController final : public juce::Button::Listener
{
public:
    enum ItemIds
    {
        resetItem = 1,
        saveDefaultItem = 2,
        loadMidiMapItem = 3,
        saveMidiMapItem = 4,
        openPresetsFolderItem = 5,
        showPreferencesItem = 6,
        versionItem = 7,
        // The sequencer trigger's choices, in the order of SequencerTrigger::allModes.
        triggerHostItem = 8,
        triggerNoteItem = 9,
        triggerGateItem = 10,
        highQualityItem = 11
    };

    ConfigMenuController (BraidmixAudioProcessor& processor, juce::Button& configButton);
    ~ConfigMenuController() override;

    void buttonClicked (juce::Button*) override;

    juce::PopupMenu createMenu() const;
    /** Carries out the action of a menu result; 0 (dismissed) and unknown ids do nothing. */
    void menuItemChosen (int result);

    /** The chooser actions, as the dialogs call them with the chosen file. */
    bool loadMidiMapFrom (const juce::File& file);
    bool saveMidiMapTo (const juce::File& file);

    /** The open MIDI map dialog, if any. */
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }

    /** Runs a change of the sound as one undo step; the editor sets it. Empty: the change just runs. */
    std::function<void (const std::function<void()>&)> runAsOneEdit;

    static constexpr const char* midiMapPattern = "*.mpcc";
    static juce::String versionText();

private:
    /** Changes the sound and what undo restores, like any other edit. */
    void runEdit (const std::function<void()>& change);
    void launchLoadDialog();
    void launchSaveDialog();

    BraidmixAudioProcessor& processor;
    juce::Button& configButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigMenuController)
};

} // namespace Braidmix
