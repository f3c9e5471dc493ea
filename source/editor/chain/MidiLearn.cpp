#include "MidiLearn.h"

namespace Braidmix
{

MidiLearn::MidiLearn (EffectChainView& v, BraidmixAudioProcessor& p, std::function<void()> editStarted, std::function<void()> editEnded)
    : view (v), processor (p), onEditStarted (std::move (editStarted)), onEditEnded (std::move (editEnded))
{
}

void MidiLearn::map (int slot, Axis learnedAxis, bool clear)
{
    const auto& id = processor.parameterIds (learnedAxis).control[slot];
    auto& mapper = processor.ccMapper();
    auto& block = *view.blocks[(size_t) slot];
    const juce::String axis (axisLetter (learnedAxis));

    // A learned or cleared mapping is an undo step like any change of the sound.
    onEditStarted();
    if (clear)
    {
        mapper.clearMapping (id);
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
    onEditEnded();

    showMappedControllers (slot);
}

void MidiLearn::start (int slot, Axis axis)
{
    cancel();
    learning = Learning { slot, axis, processor.ccMapper().getControllerMoves() };
    view.blocks[(size_t) slot]->setLearning (axis);
}

bool MidiLearn::cancel()
{
    if (! learning.has_value())
        return false;
    view.blocks[(size_t) learning->slot]->setLearning (std::nullopt);
    learning.reset();
    return true;
}

void MidiLearn::finishIfMoved()
{
    // The audio thread counts the controllers it sees; any move since the learn began, even of a
    // controller moved before, is the one to learn.
    if (! learning.has_value() || processor.ccMapper().getControllerMoves() == learning->controllerMovesAtStart)
        return;
    const auto learned = *learning;
    cancel();
    map (learned.slot, learned.axis, false);
}

void MidiLearn::showMappedControllers (int slot)
{
    auto& mapper = processor.ccMapper();
    PerAxis<int> controllers;
    for (const auto axis : bothAxes)
        controllers[axis] = mapper.getMappedController (processor.parameterIds (axis).control[slot]);
    view.blocks[(size_t) slot]->setMappedControllers (controllers);
}

} // namespace Braidmix
