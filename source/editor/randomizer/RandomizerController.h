#pragma once

#include "core/BraidmixAudioProcessor.h"
#include "editor/looks/ColourPalette.h"
#include "effects/EffectCatalogue.h"
#include "RandomizerView.h"

#include <array>
#include <bitset>
#include <functional>
#include <vector>

namespace Braidmix
{

class EffectChainController;

/**
    Draws new values for groups of slot parameters (X/Y, effect types, sequences) of the slots that
    are not locked, from the view's buttons or from the CC mapper's randomizer controller. The locks
    live in the processor between editor sessions.
*/
class RandomizerController final : public juce::Button::Listener, public juce::ChangeListener
{
public:
    enum Group
    {
        xyGroup,
        fxGroup,
        sequenceGroup,
        numGroups
    };

    RandomizerController (
        BraidmixAudioProcessor& processor, EffectChainController& chainController, RandomizerView& view);
    ~RandomizerController() override;

    void buttonClicked (juce::Button*) override;

    /** Called around every randomization (a click or the MIDI trigger); empty by default. */
    std::function<void()> onEditStarted, onEditEnded;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void randomizeGroup (int group);
    void randomizeSequences();
    void randomizeAll();

    void loadSlotLocks();
    void storeSlotLocks();
    void updateSlotColours();

    bool isSlotLocked (int slot) const { return slotLocks[(size_t) slot]; }

private:
    void asOneEdit (const std::function<void()>& randomization);

    struct Entry
    {
        juce::RangedAudioParameter* parameter;
        int slot;
    };

    BraidmixAudioProcessor& processor;
    EffectChainController& chainController;
    RandomizerView& view;
    std::array<std::vector<Entry>, numGroups> groups;
    std::bitset<numSlots> slotLocks;
    juce::Random random;
    std::array<const std::atomic<float>*, numSlots> effectTypeValues {}, bypassValues {};
    qrv::CCMapper& ccMapper;
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    juce::SharedResourcePointer<ColourPalette> palette;
    // The type (negative while bypassed: -1 - type) each slot button is coloured for.
    std::array<int, numSlots> colouredTypes {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomizerController)
};

} // namespace Braidmix
