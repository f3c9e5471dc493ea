#pragma once

#include "core/BraidmixAudioProcessor.h"
#include "editor/looks/ColourPalette.h"
#include "HeaderView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Braidmix
{

/**
    The preset bar's behaviour: the menu of all presets (the current one in the accent colour),
    previous/next with wrap-around, and saving the current state under a new name. The list is
    read from the preset folder on every click, so files added or removed outside the plug-in
    show up at once.

    Menus and dialogs are asynchronous: nothing here runs a modal loop.
*/
class PresetsController final : public juce::Button::Listener
{
public:
    PresetsController (BraidmixAudioProcessor& processor, HeaderView& header);
    ~PresetsController() override;

    void buttonClicked (juce::Button*) override;

    /** Re-reads the list names of the preset folder, in natural order ignoring case. */
    void refreshPresetList();
    /** Index of the current preset name in the list (exact match), or -1. */
    int findCurrentPreset() const;
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }

    /** The preset menu for the current folder contents: item id = list index + 1. */
    juce::PopupMenu createPresetMenu();
    juce::PopupMenu::Options presetMenuOptions() const;
    /** What choosing menu result r does: r > 0 loads entry r - 1, anything else nothing. */
    void presetMenuItemChosen (int result);

    void loadPrevious();
    void loadNext();

    /** Runs a change of the sound as one undo step; the editor sets it. Empty: the change just runs. */
    std::function<void (const std::function<void()>&)> runAsOneEdit;

    //==============================================================================
    // Saving

    enum class SaveResult
    {
        saved,
        refused, // not a usable file name, or the file could not be written
        alreadyExists // a preset of that name exists and replacing it was not asked for
    };

    /** Saves the current state as the named preset, which also becomes the current preset name. */
    SaveResult saveCurrentAs (const juce::String& name, bool replaceExisting);

    /** Asks for a name (SAVE / CANCEL), then for confirmation if that preset exists. */
    void showSaveDialog();

    /** The open name prompt or overwrite confirmation, if any. */
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.get(); }
    juce::AlertWindow* getOverwriteDialog() const noexcept { return overwriteDialog.get(); }

    static constexpr int menuItemHeight = 22;
    static constexpr const char* nameFieldId = "name";

private:
    void loadEntry (int index);
    void nameEntered (const juce::String& name);
    void showOverwriteConfirmation (const juce::String& name);
    std::unique_ptr<juce::AlertWindow> makeDialog (const juce::String& title, const juce::String& message);
    void styleDialogControls (juce::AlertWindow&) const;
    void centreOnEditor (juce::AlertWindow&) const;

    BraidmixAudioProcessor& processor;
    HeaderView& header;
    juce::SharedResourcePointer<ColourPalette> palette;
    juce::StringArray presetNames;

    std::unique_ptr<juce::AlertWindow> saveDialog, overwriteDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsController)
};

} // namespace Braidmix
