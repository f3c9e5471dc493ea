/*
 * Binds each slot's block and meta strip to the processor's parameters. Parameter attachments
 * carry pad X and Y to the block, and button and slider attachments bind the toggles and sequence
 * knobs. The block's broadcasters come back through changeListenerCallback, which turns pad
 * presses into host gestures, marks edited step rows dirty, and handles drops, resets and MIDI
 * learn. update, called repeatedly, pulls play positions, effect colours and view modes from the
 * processor. It also pushes dirty step rows into the processor's atomics unless the processor has
 * flagged new sequence data. Compound edits are bracketed by onEditStarted and onEditEnded, so an
 * undo history sees each as one step.
 */
#include "EffectChainController.h"

namespace Braidmix
{

namespace
{
    // Toggles of a meta strip by index: 0 bypass, 1 X sequence on, 2 Y sequence on.
    constexpr int bypassToggle = 0;
} // namespace

// Order matters: every attachment and listener is set up per slot first, and the initial pad
// updates are sent only at the end.
EffectChainController::EffectChainController (EffectChainView& v, BraidmixAudioProcessor& p)
    : view (v), processor (p)
{
    auto& parameters = processor.parameters;

    for (int n = 0; n < numSlots; ++n)
    {
        const auto slot = (size_t) n;
        auto& block = *view.blocks[slot];
        auto& meta = *view.metas[slot];

        // The X and Y control parameters must exist; the attachments below dereference them.
        auto* xParameter = parameters.getParameter (processor.xControlIds[n]);
        auto* yParameter = parameters.getParameter (processor.yControlIds[n]);
        jassert (xParameter != nullptr && yParameter != nullptr);

        // The callback gets the parameter's value, clamps it into the pad's 0 to 1 range and keeps
        // the other coordinate as the block has it.
        xAttachments[slot] = std::make_unique<juce::ParameterAttachment> (*xParameter,
                                                                          [&block] (float value) { block.setPadPosition (juce::jlimit (0.0f, 1.0f, value), block.padY); });
        yAttachments[slot] = std::make_unique<juce::ParameterAttachment> (*yParameter,
                                                                          [&block] (float value) { block.setPadPosition (block.padX, juce::jlimit (0.0f, 1.0f, value)); });

        // Raw atomic values are read by update without locking; the type is a plain index, rounded
        // there.
        typeValues[slot] = parameters.getRawParameterValue (processor.effectTypeIds[n]);
        typeParameters[slot] = parameters.getParameter (processor.effectTypeIds[n]);

        // These thirteen broadcasters must match the list the destructor unregisters.
        for (auto* broadcaster : { &block.padPressed, &block.padDragged, &block.padReleased, &block.dropped,
                                   &block.xStepsChanged, &block.yStepsChanged, &block.mapCcToX, &block.mapCcToY, &block.clearCcX,
                                   &block.clearCcY, &block.padReset, &block.editStarted, &block.editEnded })
            broadcaster->addChangeListener (this);

        // The block starts with the stored rows, so it shows them before the first update runs.
        for (size_t step = 0; step < (size_t) EffectBlockComponent::numSteps; ++step)
        {
            block.xSteps[step] = processor.xStepValues[slot][step].load();
            block.ySteps[step] = processor.yStepValues[slot][step].load();
        }

        // Order follows the toggle indexes: 0 bypass (bypassToggle), 1 X sequence on, 2 Y sequence
        // on.
        const juce::String toggleIds[] = {
            processor.bypassIds[n], processor.xSequenceActiveIds[n], processor.ySequenceActiveIds[n]
        };
        for (size_t k = 0; k < 3; ++k)
            toggleAttachments[slot][k] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                parameters, toggleIds[k], *meta.toggles[k]);

        for (auto& tab : meta.tabButtons)
            tab->addListener (this);

        // first is 0 for X and 2 for Y. Knobs go to sequenceAttachments[slot][first] and [first +
        // 1], the direction binder to index first / 2, and the value labels to first and first +
        // 1. For Y that is knobs 2 and 3, binder 1.
        auto bindSequence = [&] (SequenceControls& controls, size_t first, const juce::String& divisionsId,
                                 const juce::String& stepsId, const juce::String& directionId) {
            const juce::String knobIds[] = { divisionsId, stepsId };
            for (size_t k = 0; k < 2; ++k)
            {
                // A knob whose parameter is not found is left without an attachment.
                if (auto* parameter = parameters.getParameter (knobIds[k]))
                {
                    sequenceAttachments[slot][first + k] =
                        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                            parameters, knobIds[k], controls.knobs[k]);
                    // The double-click value is in plain units: the normalised default converted
                    // through the parameter's range.
                    controls.knobs[k].setDoubleClickReturnValue (
                        true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
                }
            }

            auto* direction = parameters.getParameter (directionId);
            // Without a direction parameter the binder gets null and a plain 0 to 1 range.
            directionBinders[slot][first / 2] = std::make_unique<CyclingButtonParameterBinder> (
                controls.directionButton, direction,
                direction != nullptr ? direction->getNormalisableRange() : juce::NormalisableRange<float> (0.0f, 1.0f));

            valueDisplays[slot][first] =
                std::make_unique<ValueDisplayBinding> (parameters, divisionsId, &controls.valueLabels[0]);
            valueDisplays[slot][first + 1] =
                std::make_unique<ValueDisplayBinding> (parameters, stepsId, &controls.valueLabels[1]);
        };

        bindSequence (block.xControls, 0, processor.xSequenceDivisionsIds[n], processor.xSequenceStepsIds[n],
                      processor.xSequenceDirectionIds[n]);
        bindSequence (block.yControls, 2, processor.ySequenceDivisionsIds[n], processor.ySequenceStepsIds[n],
                      processor.ySequenceDirectionIds[n]);

        block.xControls.randomButton.addListener (this);
        block.yControls.randomButton.addListener (this);

        // The processor keeps each slot's view mode, so a reopened editor shows the tabs last
        // chosen.
        block.viewMode = processor.viewModes[slot];
        // A map loaded from a file or the host state shows the next time the menu opens.
        block.beforeContextMenu = [this, n] { showMappedControllers (n); };

        // Read in update as on when above 0.5.
        xSequenceActiveValues[slot] = parameters.getRawParameterValue (processor.xSequenceActiveIds[n]);
        ySequenceActiveValues[slot] = parameters.getRawParameterValue (processor.ySequenceActiveIds[n]);
    }

    // Slot 0's effect-type range is used to convert dropped effect indexes for every slot.
    typeRange = typeParameters[0]->getNormalisableRange();

    // Every block starts with its slot's current X and Y.
    for (auto& attachment : xAttachments)
        attachment->sendInitialUpdate();
    for (auto& attachment : yAttachments)
        attachment->sendInitialUpdate();
}

// Unregisters each listener the constructor added; the attachments are not touched here.
EffectChainController::~EffectChainController()
{
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
    {
        auto& block = *view.blocks[slot];
        for (auto* broadcaster : { &block.padPressed, &block.padDragged, &block.padReleased, &block.dropped,
                                   &block.xStepsChanged, &block.yStepsChanged, &block.mapCcToX, &block.mapCcToY, &block.clearCcX,
                                   &block.clearCcY, &block.padReset, &block.editStarted, &block.editEnded })
            broadcaster->removeChangeListener (this);

        for (auto& tab : view.metas[slot]->tabButtons)
            tab->removeListener (this);

        block.xControls.randomButton.removeListener (this);
        block.yControls.randomButton.removeListener (this);
    }
}

//==============================================================================
void EffectChainController::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The sender is searched slot by slot. An unmatched source falls to continue and tries the
    // next slot, and the first match is handled and returns.
    for (int i = 0; i < numSlots; ++i)
    {
        const auto slot = (size_t) i;
        auto& block = *view.blocks[slot];

        if (source == &block.padPressed)
        {
            // The press itself sets X and Y, so a click without movement is heard where the dot
            // is drawn.
            xAttachments[slot]->beginGesture();
            yAttachments[slot]->beginGesture();
            // The press's values go in as part of the gesture opened just above, so the host sees
            // press, drag and release as one move.
            xAttachments[slot]->setValueAsPartOfGesture (block.padX);
            yAttachments[slot]->setValueAsPartOfGesture (block.padY);
        }
        else if (source == &block.padDragged)
        {
            xAttachments[slot]->setValueAsPartOfGesture (block.padX);
            yAttachments[slot]->setValueAsPartOfGesture (block.padY);
        }
        else if (source == &block.padReleased)
        {
            // Closing both gestures is what the host and EditHistory treat as the end of the pad
            // move.
            xAttachments[slot]->endGesture();
            yAttachments[slot]->endGesture();
        }
        else if (source == &block.xStepsChanged)
            xStepsDirty.set (slot);
        else if (source == &block.yStepsChanged)
            yStepsDirty.set (slot);
        else if (source == &block.dropped)
            handleDrop (i);
        else if (source == &block.padReset)
            resetPad (i);
        else if (source == &block.editStarted)
            beginEdit();
        else if (source == &block.editEnded)
            endEdit();
        else if (source == &block.mapCcToX)
            learnController (i, true, false);
        else if (source == &block.mapCcToY)
            learnController (i, false, false);
        else if (source == &block.clearCcX)
            learnController (i, true, true);
        else if (source == &block.clearCcY)
            learnController (i, false, true);
        else
            continue;

        // Step edits are only marked dirty here; update writes them into the processor.
        return;
    }
}

// The tab's index is the view mode: 0 pad, 1 X sequence, 2 Y sequence.
void EffectChainController::buttonClicked (juce::Button* button)
{
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
    {
        auto& block = *view.blocks[slot];
        auto& meta = *view.metas[slot];

        for (size_t mode = 0; mode < meta.tabButtons.size(); ++mode)
        {
            if (button == meta.tabButtons[mode].get())
            {
                // The tabs and the sequence controls follow at the next update.
                setViewMode ((int) slot, (int) mode);
                return;
            }
        }

        // Randomising is bracketed as one edit, because it writes the block's rows and no
        // parameter gesture would mark it.
        if (button == &block.xControls.randomButton || button == &block.yControls.randomButton)
        {
            beginEdit();
            if (button == &block.xControls.randomButton)
                randomiseXSteps ((int) slot);
            else
                randomiseYSteps ((int) slot);
            endEdit();
            return;
        }
    }
}

// Either callback may be null when nothing records edits; then these do nothing.
void EffectChainController::beginEdit() const
{
    if (onEditStarted != nullptr)
        onEditStarted();
}

void EffectChainController::endEdit() const
{
    if (onEditEnded != nullptr)
        onEditEnded();
}

void EffectChainController::resetPad (int slot)
{
    // Both axes in one gesture, so the host and the undo history see one move.
    const auto index = (size_t) slot;
    // setValueAsPartOfGesture takes plain values, so the normalised default is converted through
    // the parameter's range.
    auto defaultOf = [this] (const juce::String& id) {
        const auto* parameter = processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    };

    // The edit opens before both gestures, so the two parameters' gestures nest inside it and make
    // one step.
    beginEdit();
    xAttachments[index]->beginGesture();
    yAttachments[index]->beginGesture();
    xAttachments[index]->setValueAsPartOfGesture (defaultOf (processor.xControlIds[slot]));
    yAttachments[index]->setValueAsPartOfGesture (defaultOf (processor.yControlIds[slot]));
    xAttachments[index]->endGesture();
    yAttachments[index]->endGesture();
    endEdit();
}

void EffectChainController::learnController (int slot, bool isX, bool clear)
{
    // isX picks the parameter id; clear picks between removing its mapping and mapping the last
    // controller moved to it.
    const auto& id = isX ? processor.xControlIds[slot] : processor.yControlIds[slot];
    auto& mapper = processor.ccMapper;
    auto& block = *view.blocks[(size_t) slot];
    const juce::String axis (isX ? "X" : "Y");

    if (clear)
    {
        mapper.clearMapping (id);
        // The notice is stamped with the millisecond counter; update's expireNotice removes it
        // once noticeDurationMs (1500 ms) have passed.
        block.showNotice (axis + ": CC MAPPING CLEARED", juce::Time::getMillisecondCounter());
    }
    else
    {
        mapper.mapLastControllerTo (id);
        const auto controller = mapper.getMappedController (id);
        // Before any controller has moved, the mapping holds -1 and matches nothing: say so.
        block.showNotice (controller >= 0 ? axis + " LEARNED CC " + juce::String (controller)
                                          : juce::String ("MOVE A CONTROLLER FIRST"),
                          juce::Time::getMillisecondCounter());
    }

    // Refreshes the block's list of learned controllers, so the next menu shows the change.
    showMappedControllers (slot);
}

void EffectChainController::showMappedControllers (int slot)
{
    auto& mapper = processor.ccMapper;
    view.blocks[(size_t) slot]->mappedControllers = { mapper.getMappedController (processor.xControlIds[slot]),
                                                      mapper.getMappedController (processor.yControlIds[slot]) };
}

// Writes only when a row differs, then marks both rows dirty together, even if only one changed,
// for the next update to store.
void EffectChainController::setSteps (
    int slot, const std::array<float, 16>& xSteps, const std::array<float, 16>& ySteps)
{
    auto& block = *view.blocks[(size_t) slot];
    if (block.xSteps != xSteps || block.ySteps != ySteps)
    {
        block.xSteps = xSteps;
        block.ySteps = ySteps;
        xStepsDirty.set ((size_t) slot);
        yStepsDirty.set ((size_t) slot);
        block.repaint();
    }
}

// Repaints only on a real change. The processor's copy is updated too, while the meta tabs catch
// up in update through shownMode.
void EffectChainController::setViewMode (int slot, int mode)
{
    auto& block = *view.blocks[(size_t) slot];
    if (block.viewMode != mode)
        block.repaint();
    block.viewMode = mode;
    processor.viewModes[(size_t) slot] = mode;
}

// nextFloat gives values from 0 up to but not including 1; the row reaches the processor at the
// next update.
void EffectChainController::randomiseXSteps (int slot)
{
    auto& block = *view.blocks[(size_t) slot];
    for (auto& value : block.xSteps)
        value = random.nextFloat();
    xStepsDirty.set ((size_t) slot);
    block.repaint();
}

void EffectChainController::randomiseYSteps (int slot)
{
    auto& block = *view.blocks[(size_t) slot];
    for (auto& value : block.ySteps)
        value = random.nextFloat();
    yStepsDirty.set ((size_t) slot);
    block.repaint();
}

//==============================================================================
void EffectChainController::setAsGesture (juce::RangedAudioParameter* parameter, float normalisedValue)
{
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

// The order is X divisions, X steps, X direction, then the same for Y; takeSnapshot and
// applySnapshot index both arrays by it.
std::array<juce::RangedAudioParameter*, 6> EffectChainController::sequenceParameters (int slot) const
{
    auto& parameters = processor.parameters;
    return { parameters.getParameter (processor.xSequenceDivisionsIds[slot]),
             parameters.getParameter (processor.xSequenceStepsIds[slot]),
             parameters.getParameter (processor.xSequenceDirectionIds[slot]),
             parameters.getParameter (processor.ySequenceDivisionsIds[slot]),
             parameters.getParameter (processor.ySequenceStepsIds[slot]),
             parameters.getParameter (processor.ySequenceDirectionIds[slot]) };
}

// An int description is an effect index from the picker; typeRange maps it into the type
// parameter's normalised 0 to 1 space.
void EffectChainController::handleDrop (int target)
{
    const auto& block = *view.blocks[(size_t) target];
    const auto& description = block.droppedDescription;

    if (description.isInt())
    {
        // A tile from the picker: its effect type goes into this slot.
        beginEdit();
        setAsGesture (typeParameters[(size_t) target], typeRange.convertTo0to1 ((float) (int) description));
        endEdit();
    }
    else if (description.isString() && description.toString() == EffectBlockComponent::slotDragDescription)
    {
        // The source slot is found by comparing block pointers with droppedSource. A drop on its
        // own slot does nothing, and a source that is no block is ignored.
        for (int source = 0; source < numSlots; ++source)
        {
            if (view.blocks[(size_t) source].get() == block.droppedSource)
            {
                if (source != target)
                {
                    beginEdit();
                    moveSlot (source, target);
                    endEdit();
                }
                return;
            }
        }
    }
}

// Pad position and steps come from the block, the steps perhaps still unwritten to the processor.
// Type and sequence settings are normalised values, toggles the buttons' states.
EffectChainController::SlotSnapshot EffectChainController::takeSnapshot (int slot) const
{
    const auto& block = *view.blocks[(size_t) slot];
    const auto& meta = *view.metas[(size_t) slot];

    SlotSnapshot snapshot;
    snapshot.padX = block.padX;
    snapshot.padY = block.padY;
    snapshot.type = typeParameters[(size_t) slot]->getValue();
    for (size_t k = 0; k < 3; ++k)
        snapshot.toggles[k] = meta.toggles[k]->getToggleState();

    const auto sequence = sequenceParameters (slot);
    for (size_t k = 0; k < sequence.size(); ++k)
        snapshot.sequence[k] = sequence[k]->getValue();

    snapshot.xSteps = block.xSteps;
    snapshot.ySteps = block.ySteps;
    snapshot.viewMode = block.viewMode;
    return snapshot;
}

// Each parameter is written as its own complete gesture, all inside the edit handleDrop opened.
// The steps are marked dirty so update stores them.
void EffectChainController::applySnapshot (int slot, const SlotSnapshot& snapshot)
{
    const auto index = (size_t) slot;
    auto& block = *view.blocks[index];
    auto& meta = *view.metas[index];

    xAttachments[index]->setValueAsCompleteGesture (snapshot.padX);
    yAttachments[index]->setValueAsCompleteGesture (snapshot.padY);
    setAsGesture (typeParameters[index], snapshot.type);

    // The toggles' attachments carry the new states to the parameters.
    for (size_t k = 0; k < 3; ++k)
        meta.toggles[k]->setToggleState (snapshot.toggles[k], juce::sendNotificationSync);

    // Normalised values go back to the same six parameters, in the order takeSnapshot read them.
    const auto sequence = sequenceParameters (slot);
    for (size_t k = 0; k < sequence.size(); ++k)
        setAsGesture (sequence[k], snapshot.sequence[k]);

    block.xSteps = snapshot.xSteps;
    block.ySteps = snapshot.ySteps;
    xStepsDirty.set (index);
    yStepsDirty.set (index);
    block.viewMode = snapshot.viewMode;
    block.repaint();
}

// Example with from 1 and to 3: moved is slot 1, then slot 1 takes slot 2, slot 2 takes slot 3,
// and slot 3 takes moved. Each snapshot is read before its slot is overwritten.
void EffectChainController::moveSlot (int from, int to)
{
    // Like moving one item in a list: the dragged slot lands at the drop position and the slots in
    // between shift one place towards the place it left.
    const auto moved = takeSnapshot (from);

    if (from < to)
        for (int k = from; k < to; ++k)
            applySnapshot (k, takeSnapshot (k + 1));
    else
        for (int k = from - 1; k >= to; --k)
            applySnapshot (k + 1, takeSnapshot (k));

    applySnapshot (to, moved);

    // applySnapshot sets only the blocks' view modes, so the processor's copies are brought in
    // line here.
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        processor.viewModes[slot] = view.blocks[slot]->viewMode;
}

//==============================================================================
void EffectChainController::colourSequenceControls (SequenceControls& controls, juce::Colour accent)
{
    // The accent colours the value texts, the knob fills and the direction text; the random button
    // shows it only as its on-state text colour.
    for (size_t k = 0; k < 2; ++k)
    {
        controls.valueLabels[k].setColour (juce::Label::backgroundColourId, palette->colour (11));
        controls.valueLabels[k].setColour (juce::Label::textColourId, accent);
        controls.captions[k].setColour (juce::Label::backgroundColourId, palette->colour (9));
        controls.captions[k].setColour (juce::Label::textColourId, palette->colour (10));
        controls.knobs[k].setColour (juce::Slider::rotarySliderFillColourId, accent);
    }

    auto& direction = controls.directionButton;
    direction.setColour (juce::TextButton::buttonColourId, palette->colour (0));
    direction.setColour (juce::TextButton::buttonOnColourId, palette->colour (0));
    direction.setColour (juce::TextButton::textColourOffId, accent);
    direction.setColour (juce::TextButton::textColourOnId, accent);

    auto& randomButton = controls.randomButton;
    randomButton.setColour (juce::TextButton::buttonColourId, palette->colour (0));
    randomButton.setColour (juce::TextButton::buttonOnColourId, palette->colour (0));
    randomButton.setColour (juce::TextButton::textColourOffId, palette->colour (2));
    randomButton.setColour (juce::TextButton::textColourOnId, accent);
}

// exchange(false) reads and clears each flag at once, so each change the processor flags is
// handled by one update.
void EffectChainController::update()
{
    const auto sequenceDataChanged = processor.sequenceDataChanged.exchange (false);
    const auto viewModesChanged = processor.viewModesChanged.exchange (false);

    for (int i = 0; i < numSlots; ++i)
    {
        const auto slot = (size_t) i;
        auto& block = *view.blocks[slot];
        auto& meta = *view.metas[slot];

        // Only what changed is drawn again: an idle editor repaints nothing.
        const auto shownBefore = BlockPicture::of (block);
        const auto metaAccentBefore = meta.accentColour;

        // The processor's view modes replace the blocks' only when flagged; otherwise the editor's
        // own choice stands.
        if (viewModesChanged)
            block.viewMode = processor.viewModes[slot];

        // shownMode is what the tabs were last coloured for, so they are recoloured and repainted
        // only on a change.
        if (block.viewMode != meta.shownMode)
        {
            meta.shownMode = block.viewMode;
            meta.colourTabTexts();
            meta.repaint();
        }

        // Each sequence's knobs show only in its own view: mode 1 for X, 2 for Y.
        block.xControls.setVisible (block.viewMode == 1);
        block.yControls.setVisible (block.viewMode == 2);

        // The raw type value is rounded to an index into the catalogue and effectAxisWords.
        const auto type = juce::roundToInt (typeValues[slot]->load());
        const auto accent = catalogue->colourOf (type);
        block.accentColour = accent;
        block.axisWords = effectAxisWords[(size_t) type];
        // Runs on every update, so a notice disappears within one update of its end time.
        block.expireNotice (juce::Time::getMillisecondCounter());

        // Setting a colour looks its property name up in a string pool: only when it changes.
        const auto recolour = ! colouredAccents[slot].has_value() || *colouredAccents[slot] != accent;
        // colouredAccents starts empty, so the first update always recolours.
        colouredAccents[slot] = accent;
        if (recolour)
        {
            colourSequenceControls (block.xControls, accent);
            colourSequenceControls (block.yControls, accent);
        }

        // Play positions come from the processor's atomics; BlockPicture decides below whether
        // they need a repaint.
        block.xPlayStep = processor.xCurrentStep[slot].load();
        block.yPlayStep = processor.yCurrentStep[slot].load();
        block.xSequenceOn = xSequenceActiveValues[slot]->load() > 0.5f;
        block.ySequenceOn = ySequenceActiveValues[slot]->load() > 0.5f;

        meta.nameLabel.setText (catalogue->entries[(size_t) type].name, juce::dontSendNotification);
        meta.accentColour = accent;
        if (recolour)
        {
            for (auto& toggle : meta.toggles)
            {
                toggle->setColours (palette->colour (2), palette->colour (2), accent);
                toggle->setOnColours (accent, accent, palette->colour (2));
            }
            for (auto& label : meta.tabLabels)
                label->setColour (juce::Label::backgroundColourId, palette->colour (0));
            meta.colourTabTexts();
        }
        // The name label takes palette colour 2 while the bypass toggle is on, and the accent
        // otherwise.
        const auto nameBackground = meta.toggles[bypassToggle]->getToggleState() ? palette->colour (2) : accent;
        const auto nameChanged = ! nameBackgrounds[slot].has_value() || *nameBackgrounds[slot] != nameBackground;
        nameBackgrounds[slot] = nameBackground;
        if (nameChanged)
            meta.nameLabel.setColour (juce::Label::backgroundColourId, nameBackground);
        // The toggles and the tab bars take the accent without repainting themselves.
        if (meta.accentColour != metaAccentBefore || nameChanged)
            meta.repaint();

        // The length is parsed from the steps value label's text, so a label reading 12 gives 12.
        // This runs only for the sequence shown, and the hidden one keeps its last length.
        auto showSequenceTexts = [&] (SequenceControls& controls, int& length, const juce::String& directionId) {
            length = controls.valueLabels[1].getText().getIntValue();
            if (auto* direction = processor.parameters.getParameter (directionId))
                controls.directionButton.setButtonText (direction->getText (direction->getValue(), 512));
        };

        if (block.viewMode == 1)
            showSequenceTexts (block.xControls, block.xLength, processor.xSequenceDirectionIds[i]);
        else if (block.viewMode == 2)
            showSequenceTexts (block.yControls, block.yLength, processor.ySequenceDirectionIds[i]);

        // A flagged change wins: the rows are reloaded, and clearing the dirty bits drops any edit
        // not yet stored.
        if (sequenceDataChanged)
        {
            // New rows from a preset or the host replace whatever the editor had not written yet.
            for (size_t step = 0; step < (size_t) EffectBlockComponent::numSteps; ++step)
            {
                block.xSteps[step] = processor.xStepValues[slot][step].load();
                block.ySteps[step] = processor.yStepValues[slot][step].load();
            }
            xStepsDirty.reset (slot);
            yStepsDirty.reset (slot);
            block.repaint();
        }
        else
        {
            // A dirty row is stored step by step into the atomics the audio reads.
            if (xStepsDirty[slot])
            {
                for (size_t step = 0; step < (size_t) EffectBlockComponent::numSteps; ++step)
                    processor.xStepValues[slot][step].store (block.xSteps[step]);
                xStepsDirty.reset (slot);
            }
            if (yStepsDirty[slot])
            {
                for (size_t step = 0; step < (size_t) EffectBlockComponent::numSteps; ++step)
                    processor.yStepValues[slot][step].store (block.ySteps[step]);
                yStepsDirty.reset (slot);
            }
        }

        // Compared against the picture taken before this slot's update, so a block is repainted
        // only when what it draws changed.
        if (BlockPicture::of (block).drawsDifferentlyFrom (shownBefore))
            block.repaint();
    }
}

EffectChainController::BlockPicture EffectChainController::BlockPicture::of (const EffectBlockComponent& b)
{
    return { b.viewMode, b.accentColour, b.xPlayStep, b.yPlayStep, b.xSequenceOn, b.ySequenceOn, b.xLength, b.yLength };
}

// Example: in mode 1 with X running, a play step moving from 4 to 5 repaints, while a Y step
// change does not; with X off, X's play step is ignored.
bool EffectChainController::BlockPicture::drawsDifferentlyFrom (const BlockPicture& o) const
{
    if (viewMode != o.viewMode || accent != o.accent || xOn != o.xOn || yOn != o.yOn)
        return true;

    // A play position shows only while its sequence runs: as the ring on the pad, or as the
    // highlighted bar in its own sequence view, which also shows the length.
    const auto xMoved = xOn && xPlayStep != o.xPlayStep;
    const auto yMoved = yOn && yPlayStep != o.yPlayStep;
    switch (viewMode)
    {
        case 0:
            return xMoved || yMoved;
        case 1:
            return xMoved || xLength != o.xLength;
        case 2:
            return yMoved || yLength != o.yLength;
        default:
            return false;
    }
}

} // namespace Braidmix
