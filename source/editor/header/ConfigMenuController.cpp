/*
 * Builds the configuration popup and carries out its choices. A click on the watched button shows
 * the menu asynchronously, and the chosen id goes to menuItemChosen. Actions that change the sound
 * pass through runEdit so the editor can group each into one undo step; the rest call the
 * processor directly. MIDI maps load and save through an asynchronous chooser kept in fileChooser.
 * Each async callback holds a weak pointer to alive, which expires when the controller is
 * destroyed, so a late callback does nothing.
 */
#include "ConfigMenuController.h"

namespace Braidmix
{

ConfigMenuController::ConfigMenuController (BraidmixAudioProcessor& p, juce::Button& button)
    : processor (p), configButton (button)
{
    configButton.addListener (this);
}

ConfigMenuController::~ConfigMenuController()
{
    *alive = false;
    configButton.removeListener (this);
}

juce::String ConfigMenuController::versionText()
{
    // Joins the plug-in name and version from the build macros; a version of 1.2.0 makes the text
    // end in "v 1.2.0".
    return juce::String (JucePlugin_Name) + " " + "v " + JucePlugin_VersionString;
}

juce::PopupMenu ConfigMenuController::createMenu() const
{
    juce::PopupMenu midi;
    midi.addItem (loadMidiMapItem, "LOAD MIDI MAP");
    midi.addItem (saveMidiMapItem, "SAVE MIDI MAP");

    juce::PopupMenu trigger;
    // Each trigger mode's id is triggerHostItem plus the mode's numeric value, so mode 2 gets id
    // 10. The current mode is shown ticked, and menuItemChosen reverses the mapping by subtracting
    // triggerHostItem.
    for (const auto mode : SequencerTrigger::allModes)
        trigger.addItem (triggerHostItem + (int) mode, SequencerTrigger::nameOf (mode).toUpperCase(), true,
                         processor.sequencerTrigger() == mode);

    juce::PopupMenu menu;
    menu.addItem (resetItem, "RESET SETTINGS TO DEFAULT");
    menu.addItem (saveDefaultItem, "SAVE CURRENT STATE AS DEFAULT");
    menu.addSubMenu ("MIDI", midi);
    menu.addSubMenu ("SEQUENCER TRIGGER", trigger);
    menu.addItem (highQualityItem, "HIGH QUALITY (OVERSAMPLED)", true, processor.highQuality());
    menu.addItem (openPresetsFolderItem, "OPEN PRESETS FOLDER");
    menu.addItem (showPreferencesItem, "GO TO PREFERENCES FILE");
    // The version line is disabled, and versionItem has no case in menuItemChosen.
    menu.addItem (versionItem, versionText(), false, false);
    return menu;
}

void ConfigMenuController::buttonClicked (juce::Button* button)
{
    // Ignores clicks from any other button this listener may hear.
    if (button != &configButton)
        return;

    // The menu may answer after the controller is gone; the weak pointer lets the lambda check
    // that before it touches this.
    std::weak_ptr<bool> weak = alive;
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&configButton),
                                [this, weak] (int result) {
                                    if (! weak.expired())
                                        menuItemChosen (result);
                                });
}

void ConfigMenuController::menuItemChosen (int result)
{
    switch (result)
    {
        case resetItem:
            runEdit ([this] { processor.resetToDefaults(); });
            break;
        // The three trigger ids share one case, and the mode is the id's offset: id 9 gives mode
        // 1.
        case triggerHostItem:
        case triggerNoteItem:
        case triggerGateItem:
            runEdit ([this, result] {
                processor.setSequencerTrigger (static_cast<SequencerTrigger::Mode> (result - triggerHostItem));
            });
            break;
        case highQualityItem:
            // The new quality is the opposite of the current one, read when the item is handled
            // and captured into the edit.
            runEdit ([this, high = ! processor.highQuality()] { processor.setHighQuality (high); });
            break;
        case saveDefaultItem:
            // Goes straight to the processor, outside runEdit, as do the dialog and folder
            // actions.
            processor.saveUserDefault();
            break;
        case loadMidiMapItem:
            launchLoadDialog();
            break;
        case saveMidiMapItem:
            launchSaveDialog();
            break;
        case openPresetsFolderItem:
            processor.presetFolder().revealToUser();
            break;
        case showPreferencesItem:
            // The preferences file is revealed only when the processor has a preferences object.
            if (processor.preferences() != nullptr)
                processor.preferences()->getFile().revealToUser();
            break;
        default:
            break;
    }
}

void ConfigMenuController::runEdit (const std::function<void()>& change)
{
    // Without runAsOneEdit, the change runs at once and is not grouped into one undo step.
    if (runAsOneEdit != nullptr)
        runAsOneEdit (change);
    else
        change();
}

bool ConfigMenuController::loadMidiMapFrom (const juce::File& file)
{
    // A default File, which a cancelled chooser returns, changes nothing and returns false.
    if (file == juce::File())
        return false;

    // The learned controllers of X and Y are part of what undo restores.
    bool loaded = false;
    // loaded is captured by reference, so this relies on runAsOneEdit calling the change before it
    // returns.
    runEdit ([&] { loaded = processor.ccMapper().loadMapFile (file); });
    return loaded;
}

bool ConfigMenuController::saveMidiMapTo (const juce::File& file)
{
    if (file == juce::File())
        return false;

    return processor.ccMapper().saveMapFile (file);
}

void ConfigMenuController::launchLoadDialog()
{
    // The chooser has to be kept here for launchAsync to deliver its result, and each launch
    // replaces the one stored before.
    fileChooser = std::make_unique<juce::FileChooser> (
        "Load MIDI Map", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), midiMapPattern);

    std::weak_ptr<bool> weak = alive;
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, weak] (const juce::FileChooser& chooser) {
                                  if (! weak.expired())
                                      loadMidiMapFrom (chooser.getResult());
                              });
}

void ConfigMenuController::launchSaveDialog()
{
    // The mapping tree always exists (an empty map saves as an empty file of the right kind).
    fileChooser = std::make_unique<juce::FileChooser> (
        "Save MIDI Map", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), midiMapPattern);

    std::weak_ptr<bool> weak = alive;
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this, weak] (const juce::FileChooser& chooser) {
                                  if (! weak.expired())
                                      saveMidiMapTo (chooser.getResult());
                              });
}

} // namespace Braidmix
