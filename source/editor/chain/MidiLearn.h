#pragma once

#include "EffectChainView.h"
#include "core/BraidmixAudioProcessor.h"

#include <functional>
#include <optional>

namespace Braidmix
{

/**
    MIDI learn for the chain's pads: waiting for a controller for one axis of a slot (the block
    says so meanwhile), mapping the last moved controller or clearing a mapping from the block's
    menu, each as one undoable edit, and the confirmation the block shows afterwards.
*/
class MidiLearn final
{
public:
    /** editStarted and editEnded bound each mapping the user makes, as one undo step. */
    MidiLearn (EffectChainView& view, BraidmixAudioProcessor& processor, std::function<void()> editStarted, std::function<void()> editEnded);

    /** Waits for the next controller moved (after this call) to map it to an axis of a slot. */
    void start (int slot, Axis axis);
    /** Stops a learn that waits; false when none did. */
    bool cancel();
    bool isLearning() const noexcept { return learning.has_value(); }
    /** At the editor's refresh: maps the controller moved since the learn began, if any. */
    void finishIfMoved();

    /** "MAP LAST MOVED CC TO X/Y", or with clear "CLEAR X/Y CC MAPPING". */
    void map (int slot, Axis axis, bool clear);
    /** Brings a block's list of mapped controllers up to date (a map loaded from a file or the
        host state shows the next time its menu opens). */
    void showMappedControllers (int slot);

private:
    struct Learning
    {
        int slot;
        Axis axis;
        juce::uint32 controllerMovesAtStart;
    };

    EffectChainView& view;
    BraidmixAudioProcessor& processor;
    std::function<void()> onEditStarted, onEditEnded;
    std::optional<Learning> learning;
};

} // namespace Braidmix
