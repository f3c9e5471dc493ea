#pragma once

#include "core/BraidmixAudioProcessor.h"
#include "editor/chain/EffectChainController.h"
#include "editor/chain/EffectChainView.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace Braidmix
{

/** What the audio hears: every parameter (normalised, in host order) and every step value. */
struct SoundState
{
    std::vector<float> parameters;
    PerAxis<std::array<std::array<float, numStepsMax>, numSlots>> steps {};

    bool operator== (const SoundState&) const = default;

    /** The processor's parameters and step rows as they are now. */
    static SoundState of (BraidmixAudioProcessor&);
};

/**
    Undo and redo of every change of the sound made from the editor: step drawing, RND, slot moves,
    effect drops, the randomizer, pad moves, knob turns, toggles (bypass among them), preset loads,
    the reset to defaults, MIDI learn, the sequencer trigger and the quality. Each gesture (press to release, one click, one drop, one
    load) is one step, recorded as the whole state before and after it, so every kind of edit undoes
    the same way. Undoing sets back what the edit changed: parameters as complete host gestures,
    steps into the blocks (written to the processor at the chain's next update), the slots' view
    modes, the preset name with the sound the modified mark compares with, the controllers
    learned for X and Y, and what starts the sequencers. What the edit left alone stays as it is now.

    Any parameter gesture made on the message thread outside an edit is an edit of its own, so a
    click on a toggle or the direction button is one step whatever control made it. Edits from
    elsewhere (host automation, MIDI on the audio thread) are not recorded: each edit takes its
    "before" when it starts, so nothing that happened in between is folded into it.
*/
class EditHistory final : private juce::AudioProcessorParameter::Listener
{
public:
    EditHistory (BraidmixAudioProcessor&, EffectChainView&, EffectChainController&);
    ~EditHistory() override;

    /** The bounds of one edit; edits may nest, the outermost makes the step. */
    void beginEdit();
    void endEdit();

    bool undo();
    bool redo();
    bool canUndo() const { return undoManager.canUndo(); }
    bool canRedo() const { return undoManager.canRedo(); }
    /** Forgets every step, as after loading a preset. */
    void clear();

    /** Ctrl+Z undoes, Ctrl+Shift+Z redoes; true when the key was one of these. */
    bool handleKey (const juce::KeyPress&);

    /** The sound of the preset last loaded or saved, which the name's modified mark compares with;
        undoing a load brings the earlier one back with the earlier name. */
    SoundState presetSound;

private:
    struct State
    {
        SoundState sound;
        std::array<ViewMode, numSlots> viewModes {};
        juce::String presetName;
        SoundState presetSound;
        std::array<PerAxis<int>, numSlots> learnedControllers {};
        // The instance's settings, not the preset's: outside the sound the modified mark compares.
        SequencerTrigger::Mode sequencerTrigger = SequencerTrigger::Mode::host;
        bool highQuality = false;
        bool operator== (const State&) const = default;
    };
    class Step;

    State capture() const;
    /** Restores what differs between target and other to target's values. */
    void apply (const State& target, const State& other);

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    BraidmixAudioProcessor& processor;
    EffectChainView& view;
    EffectChainController& chainController;
    juce::UndoManager undoManager;
    int depth = 0;
    State before;
    std::vector<int> openGestures; // by parameter index: gestures begun and not yet ended
    bool applying = false; // undo and redo set parameters as gestures of their own

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
};

} // namespace Braidmix
