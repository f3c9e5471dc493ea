/*
 * Connects each slot's block and meta strip to the processor: attachments tie the pad, toggles,
 * knobs and labels to parameters, and the Listener events from the blocks become parameter
 * gestures, often bracketed by onEditStarted and onEditEnded so each one is a single edit.
 * update() is called repeatedly to push the processor's state into every block: colour, play
 * steps, view mode, effect words and name. Drawn steps are only marked in stepsDirty, and update
 * later writes them to the processor, unless the processor reports new sequence data, which then
 * replaces them. A slot moved by drag-and-drop travels as a SlotSnapshot of its parameters, steps
 * and view mode.
 */
#include "EffectChainController.h"

namespace Braidmix
{

namespace
{
    // Toggles of a meta strip by index: 0 bypass, 1 X sequence on, 2 Y sequence on.
    constexpr int bypassToggle = 0;
} // namespace

EffectChainController::EffectChainController (EffectChainView& v, BraidmixAudioProcessor& p)
    : view (v), processor (p)
{
    auto& parameters = processor.parameterState();

    for (int n = 0; n < numSlots; ++n)
    {
        const auto slot = (size_t) n;
        auto& block = *view.blocks[slot];
        auto& meta = *view.metas[slot];

        for (const auto axis : bothAxes)
        {
            auto* parameter = parameters.getParameter (processor.parameterIds (axis).control[n]);
            jassert (parameter != nullptr);
            // Runs whenever the parameter changes; it clamps the value to 0..1 before the block
            // shows it.
            padAttachments[axis][slot] = std::make_unique<juce::ParameterAttachment> (
                *parameter, [&block, axis] (float value) { block.setPadValue (axis, juce::jlimit (0.0f, 1.0f, value)); });
            // The per-axis gesture that padPressed, padDragged and padReleased drive for this
            // slot.
            padGestures[axis][slot] = std::make_unique<ParameterGesture> (*parameter);
            padParameters[axis][slot] = parameter;
        }

        // The raw value is what update reads to choose the colour, words and name; the parameter
        // object is what drops and snapshots write to.
        typeValues[slot] = parameters.getRawParameterValue (processor.slotParameterIds (effectType)[n]);
        typeParameters[slot] = parameters.getParameter (processor.slotParameterIds (effectType)[n]);

        block.setListener (this, n);

        for (const auto axis : bothAxes)
            showProcessorSteps (axis, block, slot);

        const juce::String toggleIds[] = {
            processor.slotParameterIds (bypass)[n], processor.slotParameterIds (xSequenceActive)[n], processor.slotParameterIds (ySequenceActive)[n]
        };
        // Index k matches the order of the meta strip's toggles, so bypass binds to toggle 0, X
        // sequence on to 1 and Y to 2.
        for (size_t k = 0; k < 3; ++k)
            toggleAttachments[slot][k] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                parameters, toggleIds[k], *meta.toggles[k]);

        // A tab shows its view; the tabs and the sequence controls follow at the next update.
        for (size_t mode = 0; mode < meta.tabButtons.size(); ++mode)
            meta.tabButtons[mode]->onClick = [this, n, mode] { setViewMode (n, viewModeFromNumber ((int) mode)); };

        // first is 0 for X and 2 for Y: knobs and value displays use first and first + 1, and the
        // direction binder uses first / 2, which is 0 or 1.
        auto bindSequence = [&] (SequenceControls& controls, size_t first, const juce::String& divisionsId,
                                 const juce::String& stepsId, const juce::String& directionId) {
            const juce::String knobIds[] = { divisionsId, stepsId };
            for (size_t k = 0; k < 2; ++k)
            {
                // A missing parameter leaves that knob without an attachment or a double-click
                // default.
                if (auto* parameter = parameters.getParameter (knobIds[k]))
                {
                    sequenceAttachments[slot][first + k] =
                        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                            parameters, knobIds[k], controls.knobs[k]);
                    // The default is stored normalised, so it is converted back to the knob's own
                    // range.
                    controls.knobs[k].setDoubleClickReturnValue (
                        true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
                }
            }

            auto* direction = parameters.getParameter (directionId);
            // Without a direction parameter, the binder still gets a 0..1 range to work with.
            directionBinders[slot][first / 2] = std::make_unique<CyclingButtonParameterBinder> (
                controls.directionButton, direction,
                direction != nullptr ? direction->getNormalisableRange() : juce::NormalisableRange<float> (0.0f, 1.0f));

            valueDisplays[slot][first] =
                std::make_unique<ValueDisplayBinding> (parameters, divisionsId, &controls.valueLabels[0]);
            valueDisplays[slot][first + 1] =
                std::make_unique<ValueDisplayBinding> (parameters, stepsId, &controls.valueLabels[1]);
        };

        for (const auto axis : bothAxes)
        {
            // X binds the first two knobs, direction and value displays of the slot, Y the second.
            const auto ids = processor.parameterIds (axis);
            bindSequence (block.controls (axis), axis == Axis::x ? 0 : 2, ids.sequenceDivisions[n],
                          ids.sequenceSteps[n], ids.sequenceDirection[n]);
            block.controls (axis).randomButton.onClick = [this, n, axis] {
                // Wrapping the randomisation in beginEdit and endEdit makes one click one edit.
                beginEdit();
                randomiseSteps (axis, n);
                endEdit();
            };
            // pictureOf reads this and counts the sequence as on above 0.5.
            sequenceActiveValues[axis][slot] = parameters.getRawParameterValue (ids.sequenceActive[n]);
        }

        block.setViewMode (viewModeFromNumber (processor.viewModes()[slot]));
        // A map loaded from a file or the host state shows the next time the menu opens.
        block.beforeContextMenu = [this, n] { midiLearn.showMappedControllers (n); };
    }

    // Taken from slot 0 and used by dropped to normalise the type of any slot.
    typeRange = typeParameters[0]->getNormalisableRange();

    // Every block starts with its slot's current X and Y.
    for (const auto axis : bothAxes)
        for (auto& attachment : padAttachments[axis])
            attachment->sendInitialUpdate();
}

EffectChainController::~EffectChainController()
{
    // The view may outlive the controller: nothing of it may call back here.
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
    {
        auto& block = *view.blocks[slot];
        // Clears every hook the view holds into this controller, since the view may call them
        // after the controller is gone.
        block.setListener (nullptr, (int) slot);
        block.beforeContextMenu = nullptr;
        for (auto& tab : view.metas[slot]->tabButtons)
            tab->onClick = nullptr;
        for (const auto axis : bothAxes)
            block.controls (axis).randomButton.onClick = nullptr;
    }
}

//==============================================================================
void EffectChainController::padPressed (int slot)
{
    // The press itself sets X and Y, so a click without movement is heard where the dot is drawn.
    for (const auto axis : bothAxes)
        padGesture (axis, slot).begin();
    padDragged (slot);
}

void EffectChainController::padDragged (int slot)
{
    const auto& block = *view.blocks[(size_t) slot];
    for (const auto axis : bothAxes)
        padGesture (axis, slot).setIfChanged (padNormalised (axis, slot, block.padValue (axis)));
}

void EffectChainController::padReleased (int slot)
{
    for (const auto axis : bothAxes)
        padGesture (axis, slot).end();
}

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

void EffectChainController::padReset (int slot)
{
    // Both axes in one gesture, so the host and the undo history see one move.
    auto defaultOf = [this, slot] (Axis axis) {
        const auto* parameter = padParameters[axis][(size_t) slot];
        return padNormalised (axis, slot, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    };

    beginEdit();
    // All begins come first, then all values, then all ends, so the two parameters change
    // together.
    for (const auto axis : bothAxes)
        padGesture (axis, slot).begin();
    for (const auto axis : bothAxes)
        padGesture (axis, slot).setIfChanged (defaultOf (axis));
    for (const auto axis : bothAxes)
        padGesture (axis, slot).end();
    endEdit();
}

juce::String EffectChainController::directionTooltip (int direction)
{
    static const char* const names[] = { "forward", "backward", "random" };
    static const char* const next[] = { "backward", "random", "forward" };
    // Out-of-range values are clamped: 1 gives "Play direction: backward; click for random", and 7
    // is treated as 2, "random".
    const auto d = (size_t) juce::jlimit (0, 2, direction);
    return juce::String ("Play direction: ") + names[d] + "; click for " + next[d];
}

void EffectChainController::setSteps (int slot, Axis axis, const std::array<float, numStepsMax>& values)
{
    auto& block = *view.blocks[(size_t) slot];
    // Unchanged rows are neither set again nor marked for writing.
    if (block.steps (axis) != values)
    {
        block.setSteps (axis, values);
        // Only marks the row; the next update writes it to the processor.
        stepsDirty (axis).set ((size_t) slot);
    }
}

void EffectChainController::setViewMode (int slot, ViewMode mode)
{
    view.blocks[(size_t) slot]->setViewMode (mode);
    processor.applyViewMode ((size_t) slot, (int) mode);
}

void EffectChainController::randomiseSteps (Axis axis, int slot)
{
    auto& block = *view.blocks[(size_t) slot];
    StepValues values;
    for (auto& value : values)
        value = random.nextFloat();
    block.setSteps (axis, values);
    stepsDirty (axis).set ((size_t) slot);
    block.repaint();
}

void EffectChainController::showProcessorSteps (Axis axis, EffectBlockComponent& block, size_t slot)
{
    const auto& row = processor.stepValues (axis)[slot];
    StepValues shown;
    for (size_t step = 0; step < shown.size(); ++step)
        shown[step] = row[step].load();
    block.setSteps (axis, shown);
}

void EffectChainController::writeEditedSteps (Axis axis, const EffectBlockComponent& block, size_t slot)
{
    const auto& edited = block.steps (axis);
    for (size_t step = 0; step < edited.size(); ++step)
        processor.setStepValue (axis, slot, step, edited[step]);
}

//==============================================================================
std::array<juce::RangedAudioParameter*, 6> EffectChainController::sequenceParameters (int slot) const
{
    // X divisions, steps and direction, then Y's.
    std::array<juce::RangedAudioParameter*, 6> result {};
    // Indices 0 to 2 hold X's parameters and 3 to 5 Y's, the order snapshot.sequence relies on.
    auto next = result.begin();
    for (const auto axis : bothAxes)
    {
        const auto ids = processor.parameterIds (axis);
        for (const auto* id : { &ids.sequenceDivisions, &ids.sequenceSteps, &ids.sequenceDirection })
            *next++ = processor.parameterState().getParameter ((*id)[slot]);
    }
    return result;
}

void EffectChainController::dropped (int target, const juce::var& description, juce::Component* source)
{
    if (description.isInt())
    {
        // A tile from the picker: its effect type goes into this slot.
        beginEdit();
        // The type number is normalised through typeRange and set as a single gesture.
        ParameterGesture::setAsOne (*typeParameters[(size_t) target], typeRange.convertTo0to1 ((float) (int) description));
        endEdit();
    }
    else if (description.isString() && description.toString() == EffectBlockComponent::slotDragDescription)
    {
        for (int from = 0; from < numSlots; ++from)
        {
            // The source is found by pointer among the blocks; an unknown source, or a drop onto
            // its own slot, changes nothing.
            if (view.blocks[(size_t) from].get() == source)
            {
                if (from != target)
                {
                    beginEdit();
                    moveSlot (from, target);
                    endEdit();
                }
                return;
            }
        }
    }
}

EffectChainController::SlotSnapshot EffectChainController::takeSnapshot (int slot) const
{
    const auto& block = *view.blocks[(size_t) slot];
    const auto& meta = *view.metas[(size_t) slot];

    SlotSnapshot snapshot;
    for (const auto axis : bothAxes)
        snapshot.pad[axis] = block.padValue (axis);
    // The type, toggles and sequence parameters are saved normalised or as button states, and
    // applySnapshot writes them back the same way.
    snapshot.type = typeParameters[(size_t) slot]->getValue();
    for (size_t k = 0; k < 3; ++k)
        snapshot.toggles[k] = meta.toggles[k]->getToggleState();

    const auto sequence = sequenceParameters (slot);
    for (size_t k = 0; k < sequence.size(); ++k)
        snapshot.sequence[k] = sequence[k]->getValue();

    for (const auto axis : bothAxes)
        snapshot.steps[axis] = block.steps (axis);
    snapshot.viewMode = block.viewMode();
    return snapshot;
}

void EffectChainController::applySnapshot (int slot, const SlotSnapshot& snapshot)
{
    const auto index = (size_t) slot;
    auto& block = *view.blocks[index];
    auto& meta = *view.metas[index];

    for (const auto axis : bothAxes)
        ParameterGesture::setAsOneIfChanged (*padParameters[axis][index], padNormalised (axis, slot, snapshot.pad[axis]));
    ParameterGesture::setAsOne (*typeParameters[index], snapshot.type);

    // The toggles' attachments carry the new states to the parameters.
    for (size_t k = 0; k < 3; ++k)
        meta.toggles[k]->setToggleState (snapshot.toggles[k], juce::sendNotificationSync);

    const auto sequence = sequenceParameters (slot);
    for (size_t k = 0; k < sequence.size(); ++k)
        ParameterGesture::setAsOne (*sequence[k], snapshot.sequence[k]);

    for (const auto axis : bothAxes)
    {
        block.setSteps (axis, snapshot.steps[axis]);
        // Marked dirty so the next update writes the moved rows into the processor's slot.
        stepsDirty (axis).set (index);
    }
    block.setViewMode (snapshot.viewMode);
    block.repaint();
}

void EffectChainController::moveSlot (int from, int to)
{
    // Like moving one item in a list: the dragged slot lands at the drop position and the slots in
    // between shift one place towards the place it left.
    const auto moved = takeSnapshot (from);

    // The loop direction makes each slot take its neighbour's snapshot before that neighbour is
    // overwritten. With slots A B C D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B
    // C.
    if (from < to)
        for (int k = from; k < to; ++k)
            applySnapshot (k, takeSnapshot (k + 1));
    else
        for (int k = from - 1; k >= to; --k)
            applySnapshot (k + 1, takeSnapshot (k));

    applySnapshot (to, moved);

    // applySnapshot set only the blocks' view modes, so every slot's mode is written back to the
    // processor.
    for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        processor.applyViewMode (slot, (int) view.blocks[slot]->viewMode());
}

//==============================================================================
void EffectChainController::update()
{
    midiLearn.finishIfMoved();

    // Each flag is taken once per update, so every slot sees the same answer.
    const auto sequenceDataChanged = processor.takeSequenceDataChanged();
    const auto viewModesChanged = processor.takeViewModesChanged();

    // Each block and meta strip takes what it shows and repaints only what changed, so an idle
    // editor repaints nothing.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto picture = pictureOf (slot, viewModesChanged);
        view.blocks[(size_t) slot]->show (picture);
        showEffect (slot);
        slotColours[(size_t) slot].apply (*view.blocks[(size_t) slot], *view.metas[(size_t) slot], picture.accent, picture.bypassed);
        // Only the axis of the shown sequence has its controls refreshed; the pad view refreshes
        // none.
        if (picture.viewMode != ViewMode::pad)
            showSequenceControls (slot, picture.viewMode == ViewMode::xSequence ? Axis::x : Axis::y);
        exchangeSteps (slot, sequenceDataChanged);
    }
}

BlockPicture EffectChainController::pictureOf (int slot, bool viewModesChanged)
{
    const auto index = (size_t) slot;
    auto& block = *view.blocks[index];
    auto picture = block.picture();

    // Only a reported change replaces the view mode; otherwise the block keeps its own, including
    // one set by a tab click.
    if (viewModesChanged)
        picture.viewMode = viewModeFromNumber (processor.viewModes()[index]);
    // The type is rounded to the nearest integer before its colour is looked up.
    picture.accent = catalogue->colourOf (juce::roundToInt (typeValues[index]->load()));
    for (const auto axis : bothAxes)
    {
        picture.playStep[axis] = processor.currentSteps (axis)[index].load();
        picture.sequenceOn[axis] = sequenceActiveValues[axis][index]->load() > 0.5f;
    }
    picture.bypassed = view.metas[index]->toggles[bypassToggle]->getToggleState();
    // The length a sequence view shows is the one its LENGTH label shows.
    if (picture.viewMode != ViewMode::pad)
    {
        const auto shown = picture.viewMode == ViewMode::xSequence ? Axis::x : Axis::y;
        // The LENGTH label is parsed as an integer, so text that is not a number gives 0.
        picture.length[shown] = block.controls (shown).valueLabels[1].getText().getIntValue();
    }
    return picture;
}

void EffectChainController::showEffect (int slot)
{
    const auto index = (size_t) slot;
    auto& block = *view.blocks[index];
    const auto type = juce::roundToInt (typeValues[index]->load());
    const auto& descriptor = *effectTable[(size_t) type].descriptor;
    block.showEffect ({ { descriptor.xWord, descriptor.yWord } }, { { descriptor.xReadout, descriptor.yReadout } });
    // Checked on every update, so a notice disappears once its end time has passed.
    block.expireNotice (juce::Time::getMillisecondCounter());
    view.metas[index]->nameLabel.setText (catalogue->entries[(size_t) type].name, juce::dontSendNotification);
}

void EffectChainController::showSequenceControls (int slot, Axis shown)
{
    auto& controls = view.blocks[(size_t) slot]->controls (shown);
    if (auto* direction = processor.parameterState().getParameter (processor.parameterIds (shown).sequenceDirection[slot]))
    {
        // The text names the direction, so the tooltip changes with it.
        if (const auto text = direction->getText (direction->getValue(), 512);
            text != controls.directionButton.getButtonText())
        {
            controls.directionButton.setButtonText (text);
            controls.directionButton.setTooltip (
                directionTooltip (juce::roundToInt (direction->convertFrom0to1 (direction->getValue()))));
        }
    }
}

void EffectChainController::exchangeSteps (int slot, bool sequenceDataChanged)
{
    const auto index = (size_t) slot;
    auto& block = *view.blocks[index];
    for (const auto axis : bothAxes)
    {
        // Rows from the processor take priority over edits that were not yet written, and those
        // edits are dropped.
        if (sequenceDataChanged)
        {
            // New rows from a preset or the host replace whatever the editor had not written yet.
            showProcessorSteps (axis, block, index);
            stepsDirty (axis).reset (index);
        }
        else if (stepsDirty (axis)[index])
        {
            writeEditedSteps (axis, block, index);
            stepsDirty (axis).reset (index);
        }
    }
    // The replaced rows are repainted explicitly here.
    if (sequenceDataChanged)
        block.repaint();
}

} // namespace Braidmix
