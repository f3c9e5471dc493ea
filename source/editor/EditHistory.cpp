/*
 * Records each edit made from the editor as a whole snapshot before and after it, and replays it
 * through juce::UndoManager. An edit opens through beginEdit, called either directly or on the
 * first message-thread gesture of a parameter. Edits nest by depth, and only the outermost endEdit
 * captures the after state and, if it differs, performs a Step. Undo and redo run apply, which
 * sets back only what differs between the two snapshots. The applying flag is set meanwhile, so
 * the gestures apply makes are not recorded as new edits.
 */
#include "EditHistory.h"

#include "core/ParameterGesture.h"

namespace Braidmix
{

// Parameters are read with getValue, so they are normalised and in getParameters order, the order
// apply indexes them by. Step rows are copied from the processor's atomics one value at a time.
SoundState SoundState::of (BraidmixAudioProcessor& p)
{
    SoundState s;
    for (auto* parameter : p.getParameters())
        s.parameters.push_back (parameter->getValue());
    for (const auto axis : bothAxes)
        for (size_t slot = 0; slot < s.steps[axis].size(); ++slot)
            for (size_t step = 0; step < s.steps[axis][slot].size(); ++step)
                s.steps[axis][slot][step] = p.stepValues (axis)[slot][step].load();
    return s;
}

//==============================================================================
/** One recorded edit: the state before and after it. */
class EditHistory::Step final : public juce::UndoableAction
{
public:
    // Both states are moved in and kept const, so redo always goes to afterEdit and undo to
    // beforeEdit, whatever has changed since.
    Step (EditHistory& h, State b, State a)
        : history (h), beforeEdit (std::move (b)), afterEdit (std::move (a))
    {
    }

    bool perform() override
    {
        // The first perform is the edit itself, which has already happened.
        if (std::exchange (firstPerform, false))
            return true;
        // On redo afterEdit is the target and beforeEdit the baseline that decides which values
        // the edit touched; undo uses the same pair reversed.
        history.apply (afterEdit, beforeEdit);
        return true;
    }

    bool undo() override
    {
        history.apply (beforeEdit, afterEdit);
        return true;
    }

private:
    EditHistory& history;
    const State beforeEdit, afterEdit;
    bool firstPerform = true;
};

//==============================================================================
EditHistory::EditHistory (BraidmixAudioProcessor& p, EffectChainView& v, EffectChainController& c)
    : presetSound (SoundState::of (p)), processor (p), view (v), chainController (c)
{
    const auto& parameters = processor.getParameters();
    // One counter per parameter, sized once here; the bounds check in parameterGestureChanged
    // drops any index beyond it.
    openGestures.assign ((size_t) parameters.size(), 0);
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Gestures also come from the audio thread (learned controllers) and from undo itself.
    if (applying || ! juce::MessageManager::existsAndIsCurrentThread()
        || ! juce::isPositiveAndBelow (parameterIndex, (int) openGestures.size()))
        return;

    // A count per parameter means overlapping gestures on one parameter close only at the matching
    // last end: begin, begin, end leaves 1 open and no edit ended.
    auto& open = openGestures[(size_t) parameterIndex];
    if (gestureIsStarting)
    {
        // Only a parameter's first open gesture opens an edit; if a block already called
        // beginEdit, this nests (depth 1 to 2) and the step is made at the outer end.
        if (open++ == 0)
            beginEdit();
    }
    else if (open > 0 && --open == 0)
    {
        endEdit();
    }
}

EditHistory::State EditHistory::capture() const
{
    // Steps from the blocks: an edit there reaches the processor only at the chain's next update.
    State s;
    // Parameters come from the processor here; the step rows are then overwritten below with the
    // blocks' values.
    s.sound = SoundState::of (processor);
    for (size_t slot = 0; slot < view.blocks.size(); ++slot)
    {
        const auto& block = *view.blocks[slot];
        for (const auto axis : bothAxes)
            s.sound.steps[axis][slot] = block.steps (axis);
        s.viewModes[slot] = block.viewMode();
        for (const auto axis : bothAxes)
            s.learnedControllers[slot][axis] =
                processor.ccMapper().getMappedController (processor.parameterIds (axis).control[(int) slot]);
    }
    s.presetName = processor.presetName();
    s.presetSound = presetSound;
    s.sequencerTrigger = processor.sequencerTrigger();
    s.highQuality = processor.highQuality();
    return s;
}

void EditHistory::apply (const State& target, const State& other)
{
    // While set, parameterGestureChanged ignores the gestures made below, so an undo never records
    // a step of its own; the setter restores the flag on every exit.
    const juce::ScopedValueSetter<bool> restoring (applying, true);

    // Only what the edit itself changed: automation or MIDI that moved other values since stays.
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto index = (size_t) i;
        const auto value = target.sound.parameters[index];
        // Example: a knob moved from 0.2 to 0.6 and automation later moved another parameter; undo
        // sets only the knob back to 0.2, and skips even that if it already reads 0.2.
        if (value != other.sound.parameters[index] && parameters[i]->getValue() != value)
        {
            ParameterGesture::setAsOne (*parameters[i], value);
        }
    }

    for (size_t slot = 0; slot < view.blocks.size(); ++slot)
    {
        for (const auto axis : bothAxes)
        {
            const auto& steps = target.sound.steps[axis][slot];
            if (steps != other.sound.steps[axis][slot])
                chainController.setSteps ((int) slot, axis, steps);
        }
        if (target.viewModes[slot] != other.viewModes[slot])
            chainController.setViewMode ((int) slot, target.viewModes[slot]);

        for (const auto axis : bothAxes)
            if (const auto controller = target.learnedControllers[slot][axis]; controller != other.learnedControllers[slot][axis])
                processor.ccMapper().mapControllerTo (processor.parameterIds (axis).control[(int) slot], controller);
    }

    if (target.sequencerTrigger != other.sequencerTrigger)
        processor.setSequencerTrigger (target.sequencerTrigger);
    if (target.presetName != other.presetName)
        processor.setPresetName (target.presetName);
    if (target.highQuality != other.highQuality)
        processor.setHighQuality (target.highQuality);
    if (! (target.presetSound == other.presetSound))
        presetSound = target.presetSound;
}

void EditHistory::beginEdit()
{
    // before is captured only at the outermost begin; nested begins just add depth.
    if (depth++ == 0)
        before = capture();
}

void EditHistory::endEdit()
{
    // An end with no open edit is ignored; inner ends only lower depth.
    if (depth == 0 || --depth > 0)
        return;

    auto after = capture();
    if (after == before)
        return; // a click that changed nothing is no step

    // A new transaction per step keeps each edit undoable on its own; perform calls Step::perform
    // at once, which skips that first call.
    undoManager.beginNewTransaction();
    undoManager.perform (new Step (*this, std::move (before), std::move (after)));
}

bool EditHistory::undo()
{
    // Refused while an edit is open (depth above zero), returning false.
    return depth == 0 && undoManager.undo();
}

bool EditHistory::redo()
{
    return depth == 0 && undoManager.redo();
}

void EditHistory::clear()
{
    undoManager.clearUndoHistory();
}

bool EditHistory::handleKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // The lowercased key code accepts Z with or without Shift; combinations with Alt are not
    // taken.
    if (! mods.isCommandDown() || mods.isAltDown() || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) != 'z')
        return false;

    // Returns true even when there was nothing to undo or redo, so the key is consumed either way.
    if (mods.isShiftDown())
        redo();
    else
        undo();
    return true;
}

} // namespace Braidmix
