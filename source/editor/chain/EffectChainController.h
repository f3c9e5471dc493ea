#pragma once

#include "CyclingButtonParameterBinder.h"
#include "EffectChainView.h"
#include "MidiLearn.h"
#include "SlotColours.h"
#include "ValueDisplayBinding.h"
#include "core/BraidmixAudioProcessor.h"
#include "effects/EffectCatalogue.h"
#include "core/ParameterGesture.h"
#include "effects/EffectTable.h"

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>

namespace Braidmix
{

/**
    Binds the chain view to the processor: every slot control to its parameter, the blocks' events
    to gestures, MIDI learn, drops and slot moves, and a periodic update (run by the editor's timer)
    that brings colours, names, play positions and step values in step with the processor.

    Step edits stay in the blocks and are marked dirty; update() writes them to the processor's
    atomic step rows, so the audio thread sees a whole row within one timer period.
*/
class EffectChainController final : private EffectBlockComponent::Listener
{
public:
    EffectChainController (EffectChainView& view, BraidmixAudioProcessor& processor);
    ~EffectChainController() override;

    /** The periodic refresh; also writes edited step values to the processor. */
    void update();

    /** Fresh random values for every step of one axis of a slot, written at the next update. */
    void randomiseSteps (Axis axis, int slot);
    void randomiseXSteps (int slot) { randomiseSteps (Axis::x, slot); }
    void randomiseYSteps (int slot) { randomiseSteps (Axis::y, slot); }

    bool isStepsDirty (Axis axis, int slot) const { return dirtySteps[axis][(size_t) slot]; }

    /** Replaces one axis's steps of a slot as shown in its block; written to the processor at the next update. */
    void setSteps (int slot, Axis axis, const std::array<float, numStepsMax>& values);
    /** Sets a slot's view mode in its block and in the processor. */
    void setViewMode (int slot, ViewMode mode);

    /** MIDI learn of one axis of a slot: the next controller moved (after this call) is mapped to
        it at the next update, which confirms it in the block as the menu's mapping does. */
    void startLearning (int slot, Axis axis) { midiLearn.start (slot, axis); }
    /** Stops a learn that waits; false when none did. */
    bool cancelLearning() { return midiLearn.cancel(); }
    bool isLearning() const noexcept { return midiLearn.isLearning(); }

    /** The direction button's tooltip for a direction (0 forward, 1 backward, 2 random). */
    static juce::String directionTooltip (int direction);

    /** Called around every edit the user makes in the chain (a pad or step gesture, a drop, a slot
        move, RND); an edit may nest inside another. Both empty by default. */
    std::function<void()> onEditStarted, onEditEnded;

private:
    /** Everything that moves with a slot when it is dragged to another place in the chain. */
    struct SlotSnapshot
    {
        PerAxis<float> pad {};
        float type = 0.0f; // normalised
        std::array<bool, 3> toggles {}; // bypass, X sequence on, Y sequence on
        std::array<float, 6> sequence {}; // normalised: X divisions, steps, direction, then Y
        PerAxis<StepValues> steps {};
        ViewMode viewMode = ViewMode::pad;
    };

    // The blocks' events.
    void editStarted (int) override { beginEdit(); }
    void editEnded (int) override { endEdit(); }
    void padPressed (int slot) override;
    void padDragged (int slot) override;
    void padReleased (int slot) override;
    void padReset (int slot) override;
    void stepsChanged (int slot, Axis axis) override { stepsDirty (axis).set ((size_t) slot); }
    void dropped (int slot, const juce::var& description, juce::Component* source) override;
    void mapCcTo (int slot, Axis axis) override { midiLearn.map (slot, axis, false); }
    void clearCc (int slot, Axis axis) override { midiLearn.map (slot, axis, true); }
    void learnCc (int slot, Axis axis) override { startLearning (slot, axis); }
    void learnCancelled (int) override { cancelLearning(); }

    ParameterGesture& padGesture (Axis axis, int slot) { return *padGestures[axis][(size_t) slot]; }
    /** The pad's value of an axis as its parameter holds it: clamped to the parameter's range. */
    float padNormalised (Axis axis, int slot, float value) const { return padParameters[axis][(size_t) slot]->convertTo0to1 (value); }
    std::bitset<numSlots>& stepsDirty (Axis axis) noexcept { return dirtySteps[axis]; }
    void showProcessorSteps (Axis axis, EffectBlockComponent& block, size_t slot);
    void writeEditedSteps (Axis axis, const EffectBlockComponent& block, size_t slot);
    // The periodic update of one slot, in the order it runs.
    BlockPicture pictureOf (int slot, bool viewModesChanged);
    void showEffect (int slot);
    void showSequenceControls (int slot, Axis shown);
    void exchangeSteps (int slot, bool sequenceDataChanged);
    void beginEdit() const;
    void endEdit() const;
    void moveSlot (int from, int to);
    SlotSnapshot takeSnapshot (int slot) const;
    void applySnapshot (int slot, const SlotSnapshot& snapshot);
    std::array<juce::RangedAudioParameter*, 6> sequenceParameters (int slot) const;

    EffectChainView& view;
    BraidmixAudioProcessor& processor;
    // The pads show their parameters through the attachments and change them through the gestures.
    PerAxis<std::array<std::unique_ptr<juce::ParameterAttachment>, numSlots>> padAttachments;
    PerAxis<std::array<std::unique_ptr<ParameterGesture>, numSlots>> padGestures;
    PerAxis<std::array<juce::RangedAudioParameter*, numSlots>> padParameters {};
    std::array<const std::atomic<float>*, numSlots> typeValues {};
    PerAxis<std::array<const std::atomic<float>*, numSlots>> sequenceActiveValues {};
    std::array<juce::RangedAudioParameter*, numSlots> typeParameters {};
    juce::NormalisableRange<float> typeRange;
    PerAxis<std::bitset<numSlots>> dirtySteps;
    std::array<std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 3>, numSlots>
        toggleAttachments;
    std::array<std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 4>, numSlots>
        sequenceAttachments;
    std::array<std::array<std::unique_ptr<CyclingButtonParameterBinder>, 2>, numSlots> directionBinders;
    std::array<std::array<std::unique_ptr<ValueDisplayBinding>, 4>, numSlots> valueDisplays;
    std::array<SlotColours, numSlots> slotColours;
    MidiLearn midiLearn { view, processor, [this] { beginEdit(); }, [this] { endEdit(); } };
    juce::Random random;
    juce::SharedResourcePointer<EffectCatalogue> catalogue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectChainController)
};

} // namespace Braidmix
