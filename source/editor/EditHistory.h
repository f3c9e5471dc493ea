#pragma once

#include "EffectChainController.h"
#include "EffectChainView.h"
#include "core/BraidmixAudioProcessor.h"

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
    PerAxis<std::array<std::array<float, 16>, 6>> steps {};

    bool operator== (const SoundState&) const = default;

    /** The processor's parameters and step rows as they are now. */
    static SoundState of (BraidmixAudioProcessor&);
};

/**
    Undo and redo of the edits made in the editor: step drawing, RND, slot moves, effect drops, the
    randomizer, pad moves and knob turns. Each gesture (press to release, one click, one drop) is
    one step, recorded as the whole sound before and after it, so every kind of edit undoes the
    same way. Undoing sets back what the edit changed: parameters as complete host gestures, steps
    into the blocks (written to the processor at the chain's next update) and the slots' view
    modes, which a slot move changes. What the edit left alone stays as it is now.

    Edits from elsewhere (host automation, MIDI, preset loads) are not recorded: each edit takes
    its "before" when it starts, so nothing that happened in between is folded into it.
*/
class EditHistory final : private juce::Slider::Listener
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

    /** Makes every drag (and double-click) of the knob one edit. */
    void watchKnob (juce::Slider&);

private:
    struct State
    {
        SoundState sound;
        std::array<ViewMode, 6> viewModes {};
        bool operator== (const State&) const = default;
    };
    class Step;

    State capture() const;
    /** Restores what differs between target and other to target's values. */
    void apply (const State& target, const State& other);

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { beginEdit(); }
    void sliderDragEnded (juce::Slider*) override { endEdit(); }

    BraidmixAudioProcessor& processor;
    EffectChainView& view;
    EffectChainController& chainController;
    juce::UndoManager undoManager;
    std::vector<juce::Slider*> knobs;
    int depth = 0;
    State before;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
};

} // namespace Braidmix
