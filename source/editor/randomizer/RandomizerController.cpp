/*
 * Gathers, for each slot, the parameters of every randomizer group and draws new normalised values
 * for the slots that are not locked. Each click or CC trigger is wrapped in onEditStarted and
 * onEditEnded. Each slot button's toggle state is the inverse of its bit in slotLocks (on means
 * free). loadSlotLocks and storeSlotLocks copy the locks from and to the processor.
 * updateSlotColours recolours a slot button from its effect-type and bypass parameters only when
 * what it shows has changed. The view must outlive this controller, since the destructor detaches
 * from its buttons.
 */
#include "RandomizerController.h"

#include "core/ParameterGesture.h"

#include "editor/chain/EffectChainController.h"

namespace Braidmix
{

RandomizerController::RandomizerController (BraidmixAudioProcessor& p, EffectChainController& chain, RandomizerView& v)
    : processor (p), chainController (chain), view (v), ccMapper (p.ccMapper())
{
    random.setSeedRandomly();
    colouredTypes.fill (-100); // no type: every button is coloured at the first update

    auto& parameters = processor.parameterState();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Each id array is indexed by slot. A parameter that is not found is skipped, so a group
        // can hold fewer entries than slots.
        auto add = [&] (int group, const juce::StringArray& ids) {
            if (auto* parameter = parameters.getParameter (ids[slot]))
                groups[(size_t) group].push_back ({ parameter, slot });
        };

        // The X/Y group gets the control parameter of both axes for each slot; the sequence group
        // gets four settings per axis.
        for (const auto axis : bothAxes)
            add (xyGroup, processor.parameterIds (axis).control);
        add (fxGroup, processor.slotParameterIds (effectType));
        for (const auto axis : bothAxes)
        {
            const auto ids = processor.parameterIds (axis);
            for (const auto* sequenceIds : { &ids.sequenceDivisions, &ids.sequenceSteps, &ids.sequenceDirection, &ids.sequenceActive })
                add (sequenceGroup, *sequenceIds);
        }

        // The raw atomics let updateSlotColours read the current type and bypass without going
        // through the parameter objects.
        effectTypeValues[(size_t) slot] = parameters.getRawParameterValue (processor.slotParameterIds (effectType)[slot]);
        bypassValues[(size_t) slot] = parameters.getRawParameterValue (processor.slotParameterIds (bypass)[slot]);
        slotLocks.reset ((size_t) slot);
        // Each slot starts free; loadSlotLocks later replaces this with the processor's stored
        // locks.
        view.slotButtons[(size_t) slot].addListener (this);
    }

    for (auto& button : view.groupButtons)
        button.addListener (this);

    ccMapper.discardRandomizerTrigger();
    ccMapper.addChangeListener (this);
}

RandomizerController::~RandomizerController()
{
    ccMapper.removeChangeListener (this);
    for (auto& button : view.groupButtons)
        button.removeListener (this);
    for (auto& button : view.slotButtons)
        button.removeListener (this);
}

void RandomizerController::randomizeGroup (int group)
{
    for (const auto& entry : groups[(size_t) group])
    {
        // A locked slot draws no value at all, so its parameters keep their current values.
        if (slotLocks[(size_t) entry.slot])
            continue;

        // The parameter snaps the normalised draw onto its own steps.
        const auto u = random.nextFloat();
        ParameterGesture::setAsOne (*entry.parameter, u);
    }
}

void RandomizerController::randomizeSequences()
{
    // The sequence settings come first, then the step patterns of both axes through the chain
    // controller, for each unlocked slot only.
    randomizeGroup (sequenceGroup);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (slotLocks[(size_t) slot])
            continue;

        for (const auto axis : bothAxes)
            chainController.randomiseSteps (axis, slot);
    }
}

void RandomizerController::randomizeAll()
{
    // The order is effect types, then X/Y, then the sequences with their steps.
    randomizeGroup (fxGroup);
    randomizeGroup (xyGroup);
    randomizeSequences();
}

void RandomizerController::asOneEdit (const std::function<void()>& randomization)
{
    // Both hooks are optional; the randomization still runs when neither is set.
    if (onEditStarted != nullptr)
        onEditStarted();
    randomization();
    if (onEditEnded != nullptr)
        onEditEnded();
}

void RandomizerController::buttonClicked (juce::Button* button)
{
    // groupButtons is in the order XY, FX, SEQ, ALL, matching the view's texts.
    if (button == &view.groupButtons[0])
        asOneEdit ([this] { randomizeGroup (xyGroup); });
    else if (button == &view.groupButtons[1])
        asOneEdit ([this] { randomizeGroup (fxGroup); });
    else if (button == &view.groupButtons[2])
        asOneEdit ([this] { randomizeSequences(); });
    else if (button == &view.groupButtons[3])
        asOneEdit ([this] { randomizeAll(); });

    // This is not an else branch: a group button matches no slot button, so only a slot click
    // changes a lock. By the time this runs, the click has already flipped the toggle.
    for (size_t n = 0; n < view.slotButtons.size(); ++n)
        if (button == &view.slotButtons[n])
            slotLocks[n] = ! button->getToggleState(); // on = free to randomize
}

void RandomizerController::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the CC mapper is listened to, and its trigger randomizes everything, like ALL.
    if (source == &ccMapper)
        asOneEdit ([this] { randomizeAll(); });
}

void RandomizerController::loadSlotLocks()
{
    for (size_t n = 0; n < (size_t) numSlots; ++n)
    {
        // Each button shows the inverse of its lock. dontSendNotification keeps the change from
        // re-entering buttonClicked.
        slotLocks[n] = processor.randomizerSlotLocks()[n];
        view.slotButtons[n].setToggleState (! slotLocks[n], juce::dontSendNotification);
    }
}

void RandomizerController::storeSlotLocks()
{
    // Copies the bitset into the plain bool array that the processor stores.
    std::array<bool, numSlots> locks {};
    for (size_t n = 0; n < (size_t) numSlots; ++n)
        locks[n] = slotLocks[n];
    processor.setRandomizerSlotLocks (locks);
}

void RandomizerController::updateSlotColours()
{
    for (size_t n = 0; n < (size_t) numSlots; ++n)
    {
        // The effect-type parameter holds the type index as a float, so it is rounded to an int
        // before comparing.
        const auto type = juce::roundToInt (effectTypeValues[n]->load());
        const auto bypassed = bypassValues[n]->load() > 0.5f;
        // Example: type 3 while bypassed gives -4, which equals no unbypassed type, so switching
        // bypass on or off always recolours the button.
        const auto shown = bypassed ? -1 - type : type;
        if (shown == colouredTypes[n])
            continue; // colours are set only when they change: setting one costs a string lookup
        colouredTypes[n] = shown;
        // A bypassed slot's button reads as off, in its effect's colour family.
        const auto colour = bypassed ? ColourPalette::bypassed (catalogue->colourOf (type)) : catalogue->colourOf (type);

        auto& button = view.slotButtons[n];
        // The unlit face stays the panel's background; only the lit face takes the effect's
        // colour.
        button.setColour (juce::TextButton::buttonColourId, palette->colour (PaletteColour::randomizerBackground));
        button.setColour (juce::TextButton::buttonOnColourId, colour);
        // A locked slot's number in the effect's colour would reach only 3.5:1 on the dark face
        // for the red column; the common grey of unlit texts reads at about 8:1.
        button.setColour (juce::TextButton::textColourOffId, palette->colour (PaletteColour::lightText));
        // Black on a dimmed face would not read: the grey of unlit texts does.
        button.setColour (juce::TextButton::textColourOnId, bypassed ? palette->colour (PaletteColour::lightText) : juce::Colour (0xff000000));
    }
}

} // namespace Braidmix
