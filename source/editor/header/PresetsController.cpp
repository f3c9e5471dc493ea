/*
 * Connects the header's preset bar to the processor's presets. The constructor registers this
 * controller on the previous, next, name and save buttons, and buttonClicked routes each click.
 * The menu and the arrows re-read the preset folder into presetNames, then load an entry through
 * loadEntry, which goes through runAsOneEdit when it is set. Saving is a chain of asynchronous
 * dialogs: showSaveDialog asks for a name, nameEntered tries saveCurrentAs without replacing, and
 * an existing name opens showOverwriteConfirmation, which saves with replacing. Both dialogs are
 * owned by unique_ptr members, so each kind has at most one window open.
 */
#include "PresetsController.h"

#include "BinaryData.h"
#include "core/FactoryLibrary.h"
#include "core/PresetLibrary.h"

namespace Braidmix
{

// The header is held by reference and its DrawableButtons are dereferenced here, so the header
// must have created them already and must outlive this controller.
PresetsController::PresetsController (BraidmixAudioProcessor& p, HeaderView& h)
    : processor (p), header (h)
{
    header.prevButton->addListener (this);
    header.nextButton->addListener (this);
    header.presetButton.addListener (this);
    header.saveButton->addListener (this);
}

PresetsController::~PresetsController()
{
    // Removes the same four listeners that the constructor added, so none of the buttons keeps a
    // pointer to a destroyed controller.
    header.prevButton->removeListener (this);
    header.nextButton->removeListener (this);
    header.presetButton.removeListener (this);
    header.saveButton->removeListener (this);
}

void PresetsController::refreshPresetList()
{
    // Replaces the whole list, so any index taken from an earlier list is no longer valid after
    // this call.
    presetNames = PresetLibrary::listPresetNames (processor.presetFolder());
}

int PresetsController::findCurrentPreset() const
{
    // The match is against the processor's current name, so a current preset whose file was
    // removed from the folder gives -1.
    return PresetLibrary::indexOf (presetNames, processor.presetName());
}

void PresetsController::loadEntry (int index)
{
    // An index outside the list gives an empty name, whose file does not exist: nothing loads.
    const auto file = processor.presetFileFor (presetNames[index]);
    // With runAsOneEdit set, the whole preset load becomes one undo step; without it the processor
    // loads the file directly.
    if (runAsOneEdit != nullptr)
        runAsOneEdit ([this, &file] { processor.loadPresetFile (file); });
    else
        processor.loadPresetFile (file);
}

//==============================================================================
juce::PopupMenu PresetsController::createPresetMenu()
{
    // The folder is re-read just before the menu is built, so the item ids match presetNames as
    // the folder stands now.
    refreshPresetList();
    const auto current = findCurrentPreset();

    juce::PopupMenu menu;
    for (int i = 0; i < presetNames.size(); ++i)
    {
        juce::PopupMenu::Item item (presetNames[i]);
        // Ids start at 1 because a dismissed menu returns 0; for example, the third name gets id
        // 3.
        item.itemID = i + 1;
        // When findCurrentPreset gives -1, no item matches and no entry is coloured.
        if (i == current)
            item.colour = palette->colour (PaletteColour::accent);
        // The user's own presets (saved by the user, or factory presets the user changed) carry
        // the save button's disk; unchanged factory presets carry nothing.
        if (! FactoryLibrary::isUnchangedFactoryPreset (processor.presetFileFor (presetNames[i])))
            item.image = juce::Drawable::createFromImageData (BinaryData::DiskIco_svg, BinaryData::DiskIco_svgSize);
        menu.addItem (std::move (item));
    }
    return menu;
}

juce::PopupMenu::Options PresetsController::presetMenuOptions() const
{
    // Anchors the menu on the name label and makes it at least as wide as the label. One column
    // makes a long list scroll instead of wrapping. Keeping item 1 visible opens the menu at the
    // top of the list, and menuItemHeight is the standard height passed to the look's item sizing.
    return juce::PopupMenu::Options()
        .withTargetComponent (&header.presetLabel)
        .withItemThatMustBeVisible (1)
        .withMinimumWidth (header.presetLabel.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (menuItemHeight);
}

void PresetsController::presetMenuItemChosen (int result)
{
    // Result 3 loads presetNames[2]; a result of 0 or less, such as a dismissed menu, loads
    // nothing.
    if (result > 0)
        loadEntry (result - 1);
}

void PresetsController::loadPrevious()
{
    // The folder is re-read first so the neighbour is worked out against the current contents; the
    // current index passed on may be -1 when the current name is not in the folder.
    refreshPresetList();
    loadEntry (PresetLibrary::previousIndex (findCurrentPreset(), presetNames.size()));
}

void PresetsController::loadNext()
{
    refreshPresetList();
    loadEntry (PresetLibrary::nextIndex (findCurrentPreset(), presetNames.size()));
}

void PresetsController::buttonClicked (juce::Button* button)
{
    if (button == &header.presetButton)
    {
        // The SafePointer lets the menu callback find out whether the header was deleted while the
        // menu was open.
        juce::Component::SafePointer<HeaderView> safeHeader (&header);
        createPresetMenu().showMenuAsync (presetMenuOptions(),
                                          [this, safeHeader] (int result) {
                                              // The header and this controller live and die together in the main component.
                                              if (safeHeader != nullptr)
                                                  presetMenuItemChosen (result);
                                          });
    }
    else if (button == header.prevButton.get())
    {
        loadPrevious();
    }
    else if (button == header.nextButton.get())
    {
        loadNext();
    }
    else if (button == header.saveButton.get())
    {
        showSaveDialog();
    }
}

//==============================================================================
PresetsController::SaveResult PresetsController::saveCurrentAs (const juce::String& name, bool replaceExisting)
{
    // Trimming makes " Bass " and "Bass" the same preset; the trimmed name is used for the check,
    // the existence test and the save.
    const auto trimmed = name.trim();

    // An unusable name is refused before anything is read from or written to disk.
    if (! PresetLibrary::isSafePresetName (trimmed))
        return SaveResult::refused;

    // With replaceExisting false, an existing file stops the save without writing, and the caller
    // asks for confirmation. With true, this test is skipped but the name is still checked.
    if (! replaceExisting && processor.presetFileFor (trimmed).existsAsFile())
        return SaveResult::alreadyExists;

    // A failed write also gives refused, so callers cannot tell it apart from an unusable name.
    return processor.savePreset (trimmed) ? SaveResult::saved : SaveResult::refused;
}

std::unique_ptr<juce::AlertWindow> PresetsController::makeDialog (
    const juce::String& title, const juce::String& message)
{
    // Inside the editor's scaled content when there is one, so the prompt scales with the window
    // and stays over it; a header on its own (tests) gets a window of its own.
    auto* content = header.getParentComponent();
    auto w = std::make_unique<juce::AlertWindow> (
        title, message, juce::MessageBoxIconType::NoIcon, content != nullptr ? content : &header);
    // The window is added hidden and becomes visible when it enters its modal state.
    if (content != nullptr)
        content->addChildComponent (*w);

    w->setColour (juce::AlertWindow::backgroundColourId, palette->colour (PaletteColour::panel));
    w->setColour (juce::AlertWindow::textColourId, palette->colour (PaletteColour::lightText));
    w->setColour (juce::AlertWindow::outlineColourId, palette->colour (PaletteColour::separator));
    return w;
}

void PresetsController::styleDialogControls (juce::AlertWindow& w) const
{
    // Buttons and text fields look their colours up on themselves, not on the window, so the
    // window's colours alone would leave the framework's default lilac buttons and white field.
    for (auto* child : w.getChildren())
    {
        // Only the controls that addButton and addTextEditor have already created are found here,
        // so this must run after they are added, as showSaveDialog and showOverwriteConfirmation
        // do.
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::separator));
            button->setColour (juce::TextButton::buttonOnColourId, palette->colour (PaletteColour::separator));
            button->setColour (juce::TextButton::textColourOffId, palette->colour (PaletteColour::lightText));
            button->setColour (juce::TextButton::textColourOnId, palette->colour (PaletteColour::accent));
        }
        else if (auto* field = dynamic_cast<juce::TextEditor*> (child))
        {
            field->setColour (juce::TextEditor::backgroundColourId, palette->colour (PaletteColour::innerArea));
            field->setColour (juce::TextEditor::textColourId, palette->colour (PaletteColour::lightText));
            field->setColour (juce::TextEditor::outlineColourId, palette->colour (PaletteColour::separator));
            field->setColour (juce::TextEditor::focusedOutlineColourId, palette->colour (PaletteColour::accent));
            // The selection is half-transparent accent, so selected text in lightText stays
            // readable over it.
            field->setColour (juce::TextEditor::highlightColourId, palette->colour (PaletteColour::accent).withAlpha (0.5f));
            field->setColour (juce::TextEditor::highlightedTextColourId, palette->colour (PaletteColour::lightText));
            field->setColour (juce::CaretComponent::caretColourId, palette->colour (PaletteColour::lightText));
            // textColourId only applies to text typed from now on; this recolours the name that
            // was put into the field when it was created.
            field->applyColourToAllText (palette->colour (PaletteColour::lightText));
        }
    }
}

void PresetsController::centreOnEditor (juce::AlertWindow& w) const
{
    // In the content's own design units, so the prompt sits in the middle at every window size
    // (the framework's placement goes through screen coordinates and drifts when the content is
    // scaled).
    if (auto* content = w.getParentComponent())
        w.setCentrePosition (content->getLocalBounds().getCentre());
}

void PresetsController::showSaveDialog()
{
    // Closes any pending overwrite confirmation. Assigning saveDialog destroys any earlier prompt,
    // whose callback then sees a null SafePointer and returns.
    overwriteDialog.reset();
    saveDialog = makeDialog ("SAVE PRESET", "Name of the preset:");
    // The field starts with the current preset name, so saving again under the same name only
    // needs the return key.
    saveDialog->addTextEditor (nameFieldId, processor.presetName());
    // Return gives 1 (SAVE) and escape gives 0 (CANCEL); the callbacks test these codes.
    saveDialog->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveDialog->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    styleDialogControls (*saveDialog);
    // Centred only after the controls are added, because adding them changes the window's size.
    centreOnEditor (*saveDialog);

    juce::Component::SafePointer<juce::AlertWindow> safe (saveDialog.get());
    // deleteWhenDismissed is false because saveDialog owns the window; the callback releases it
    // itself.
    saveDialog->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [this, safe] (int result) {
                                         // A dialog deleted with its owner reports 0 after the owner has gone.
                                         if (safe == nullptr)
                                             return;

                                         // The name is read before the reset, because the reset
                                         // destroys the text field along with the window.
                                         const auto name = safe->getTextEditorContents (nameFieldId);
                                         // The prompt is released before nameEntered, so an
                                         // overwrite confirmation opens with no name prompt left
                                         // on screen.
                                         saveDialog.reset();

                                         if (result == 1)
                                             nameEntered (name);
                                     }),
                                 false);

    // The first keys typed go into the name, replacing the current one.
    if (auto* field = saveDialog->getTextEditor (nameFieldId))
    {
        // Focus is taken once the modal state has made the window visible.
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

void PresetsController::nameEntered (const juce::String& name)
{
    // Only alreadyExists leads anywhere: a saved or refused name closes the prompt with no further
    // window.
    if (saveCurrentAs (name, false) == SaveResult::alreadyExists)
        showOverwriteConfirmation (name.trim());
}

void PresetsController::showOverwriteConfirmation (const juce::String& name)
{
    overwriteDialog = makeDialog ("SAVE PRESET", "A preset named \"" + name + "\" exists already. Replace it?");
    overwriteDialog->addButton ("REPLACE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    overwriteDialog->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    styleDialogControls (*overwriteDialog);
    centreOnEditor (*overwriteDialog);

    juce::Component::SafePointer<juce::AlertWindow> safe (overwriteDialog.get());
    overwriteDialog->enterModalState (true,
                                      juce::ModalCallbackFunction::create (
                                          [this, safe, name] (int result) {
                                              if (safe == nullptr)
                                                  return;

                                              // CANCEL (0) keeps the existing file. REPLACE (1)
                                              // saves with replaceExisting true, which skips the
                                              // existence test but still checks the name.
                                              overwriteDialog.reset();

                                              if (result == 1)
                                                  saveCurrentAs (name, true);
                                          }),
                                      false);
}

} // namespace Braidmix
