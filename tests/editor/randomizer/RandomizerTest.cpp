// The randomizer's groups, slot locks and MIDI trigger, driven through its view's buttons.

#include "editor/ChainTestSupport.h"
#include "editor/looks/QVLook.h"
#include "editor/randomizer/RandomizerController.h"
#include "editor/randomizer/RandomizerView.h"

#include <memory>

using namespace braidmix_test;

namespace
{
// Each test gets a fresh view and controller on top of the fixture's processor and chain
// controller, and drops them on teardown.
struct RandomizerTest : ChainFixture
{
    RandomizerTest() { openRandomizer(); }
    ~RandomizerTest() override { closeRandomizer(); }

    // As the editor does: locks are loaded on opening and stored first on closing.
    void openRandomizer()
    {
        randomizerView = std::make_unique<Braidmix::RandomizerView>();
        // The controller is given the processor, the chain controller and the view, so the view is
        // made first.
        randomizer = std::make_unique<Braidmix::RandomizerController> (processor, controller, *randomizerView);
        randomizer->loadSlotLocks();
    }

    void closeRandomizer()
    {
        // The null check makes a second close harmless, as when a test closes explicitly and the
        // destructor closes again.
        if (randomizer != nullptr)
            randomizer->storeSlotLocks();
        // The controller is released before the view it was given.
        randomizer.reset();
        randomizerView.reset();
    }

    /** The values of one slot by group: X/Y, type, the eight sequence parameters plus the 32 steps. */
    struct Slot
    {
        std::vector<float> xy, fx, sequence;
    };

    // Reads slot n into three groups; sequence gets the eight parameters in the listed order, then
    // the 16 steps of each axis interleaved x, y, x, y, for 8 + 32 = 40 values.
    Slot read (int n)
    {
        auto& p = processor;
        Slot s;
        for (auto* ids : { &p.slotParameterIds (Braidmix::xControl), &p.slotParameterIds (Braidmix::yControl) })
            s.xy.push_back (value ((*ids)[n]));
        s.fx.push_back (value (p.slotParameterIds (Braidmix::effectType)[n]));
        for (auto* ids :
             { &p.slotParameterIds (Braidmix::xSequenceDivisions), &p.slotParameterIds (Braidmix::xSequenceSteps), &p.slotParameterIds (Braidmix::xSequenceDirection), &p.slotParameterIds (Braidmix::xSequenceActive),
               &p.slotParameterIds (Braidmix::ySequenceDivisions), &p.slotParameterIds (Braidmix::ySequenceSteps), &p.slotParameterIds (Braidmix::ySequenceDirection), &p.slotParameterIds (Braidmix::ySequenceActive) })
            s.sequence.push_back (value ((*ids)[n]));
        // Steps are read straight from the processor's step storage rather than through
        // parameters.
        for (size_t i = 0; i < 16; ++i)
        {
            s.sequence.push_back (p.stepValues (Braidmix::Axis::x)[(size_t) n][i].load());
            s.sequence.push_back (p.stepValues (Braidmix::Axis::y)[(size_t) n][i].load());
        }
        return s;
    }

    /** Random draws can repeat a value, so a group counts as changed when most of it changed. */
    static bool mostlyChanged (const std::vector<float>& a, const std::vector<float>& b)
    {
        size_t changed = 0;
        for (size_t i = 0; i < a.size(); ++i)
            changed += a[i] != b[i];
        // Strictly more than half must differ: for the 40 sequence values at least 21 have to
        // change.
        return changed * 2 > a.size();
    }

    // Group buttons by index; the cases below show 0 is X/Y, 1 the type, 2 the sequence and 3 all
    // three.
    juce::TextButton& group (int k) { return randomizerView->groupButtons[(size_t) k]; }

    std::unique_ptr<Braidmix::RandomizerView> randomizerView;
    std::unique_ptr<Braidmix::RandomizerController> randomizer;
};
} // namespace

TEST_F (RandomizerTest, EachGroupTouchesOnlyItsParameters)
{
    // Which group button is pressed, and which of the three groups that press is expected to
    // change.
    struct Case
    {
        int button;
        bool xy, fx, sequence;
    };
    const Case cases[] = {
        { 0, true, false, false }, { 1, false, true, false }, { 2, false, false, true }, { 3, true, true, true }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (group (c.button).getButtonText());

        // Two rounds, because a single draw of a type (24 values) can hit the old one.
        int xyChanged = 0, fxChanged = 0, sequenceChanged = 0;
        for (int round = 0; round < 2; ++round)
        {
            std::vector<Slot> before;
            for (int n = 0; n < 6; ++n)
                before.push_back (read (n));

            clickButton (group (c.button));
            controller.update();

            for (int n = 0; n < 6; ++n)
            {
                const auto after = read (n);
                const auto& old = before[(size_t) n];
                // Each counter adds at most one per slot per round, so it tops out at 6 × 2 = 12.
                xyChanged += after.xy != old.xy;
                fxChanged += after.fx != old.fx;
                sequenceChanged += mostlyChanged (after.sequence, old.sequence);
                if (! c.xy)
                    EXPECT_EQ (after.xy, old.xy);
                if (! c.fx)
                    EXPECT_EQ (after.fx, old.fx);
                if (! c.sequence)
                    EXPECT_EQ (after.sequence, old.sequence);
            }
        }
        // A group counts as randomized when more than half of the 12 slot-rounds changed; the
        // sequence, less likely to repeat, must change in all 12.
        EXPECT_EQ (xyChanged > 6, c.xy);
        EXPECT_EQ (fxChanged > 6, c.fx);
        EXPECT_EQ (sequenceChanged == 12, c.sequence);
    }
}

TEST_F (RandomizerTest, LockedSlotsKeepEverything)
{
    // A click on a slot button toggles its lock; the later tests show a locked slot's button is
    // off.
    clickButton (randomizerView->slotButtons[1]);
    clickButton (randomizerView->slotButtons[3]);
    ASSERT_TRUE (randomizer->isSlotLocked (1));
    ASSERT_TRUE (randomizer->isSlotLocked (3));

    std::vector<Slot> before;
    for (int n = 0; n < 6; ++n)
        before.push_back (read (n));

    clickButton (group (3));
    controller.update();

    for (int n = 0; n < 6; ++n)
    {
        SCOPED_TRACE (n);
        const auto after = read (n);
        const auto locked = n == 1 || n == 3;
        // X/Y changes exactly when the slot is unlocked; the type is only checked on locked slots,
        // because an unlocked slot's new random type can equal its old one.
        EXPECT_EQ (after.xy == before[(size_t) n].xy, locked);
        EXPECT_EQ (mostlyChanged (after.sequence, before[(size_t) n].sequence), ! locked);
        if (locked)
            EXPECT_EQ (after.fx, before[(size_t) n].fx);
    }

    // Every slot locked: nothing changes and nothing reaches the host.
    for (int n : { 0, 2, 4, 5 })
        clickButton (randomizerView->slotButtons[(size_t) n]);
    // HostLog records what reaches the host from here on, so an empty log means no parameter was
    // touched.
    HostLog log (processor);
    clickButton (group (3));
    EXPECT_TRUE (log.events.empty());
}

// Closing stores the locks and opening loads them back, so they outlive the view and controller
// but belong to one processor.
TEST_F (RandomizerTest, LocksSurviveReopeningTheEditorButNotANewInstance)
{
    clickButton (randomizerView->slotButtons[2]);
    clickButton (randomizerView->slotButtons[5]);

    closeRandomizer();
    openRandomizer();
    for (size_t n = 0; n < 6; ++n)
    {
        const auto locked = n == 2 || n == 5;
        EXPECT_EQ (randomizer->isSlotLocked ((int) n), locked);
        // A slot button is on exactly when its slot is unlocked.
        EXPECT_EQ (randomizerView->slotButtons[n].getToggleState(), ! locked);
    }

    // A separate processor with its own chain, view and randomizer starts with every slot
    // unlocked, so its buttons are all on.
    Braidmix::BraidmixAudioProcessor fresh;
    Braidmix::EffectChainView freshChain;
    Braidmix::EffectChainController freshController (freshChain, fresh);
    Braidmix::RandomizerView freshView;
    Braidmix::RandomizerController freshRandomizer (fresh, freshController, freshView);
    freshRandomizer.loadSlotLocks();
    for (auto& button : freshView.slotButtons)
        EXPECT_TRUE (button.getToggleState());
}

TEST_F (RandomizerTest, Controller85RandomizesOncePerRisingValueWhileOpen)
{
    processor.prepareToPlay (44100.0, 64);
    // Locks slot 0, which must then be left out of every MIDI-triggered randomization.
    clickButton (randomizerView->slotButtons[0]);

    // Sends one controller 85 message with value v on MIDI channel 1 through a silent 64-sample
    // block, then delivers the pending trigger and runs queued messages as the editor's refresh
    // would.
    auto sendController85 = [this] (int v) {
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, v), 0);
        processor.processBlock (audio, midi);
        // The trigger reaches the randomizer at the editor's next refresh.
        processor.ccMapper().deliverRandomizerTrigger();
        runPendingMessages();
    };

    HostLog log (processor);
    const auto before0 = read (0);
    sendController85 (100);
    // Each randomized parameter opens one host gesture, so these counts show how many
    // randomizations ran and which slots took part.
    EXPECT_EQ (log.count ("begin fx_type_ctl_1"), 1);
    EXPECT_EQ (log.count ("begin x_ctl_5"), 1);
    EXPECT_EQ (log.count ("begin y_seq_active_3"), 1);
    EXPECT_EQ (log.count ("begin fx_type_ctl_0"), 0); // locked
    controller.update();
    EXPECT_EQ (read (0).sequence, before0.sequence);

    sendController85 (110); // still up: no new trigger
    EXPECT_EQ (log.count ("begin fx_type_ctl_1"), 1);
    // A drop to 0 re-arms the trigger, and a rise to only 1 already fires it again.
    sendController85 (0);
    sendController85 (1);
    EXPECT_EQ (log.count ("begin fx_type_ctl_1"), 2);

    // With the editor closed nobody answers the trigger.
    closeRandomizer();
    sendController85 (0);
    sendController85 (127);
    EXPECT_EQ (log.count ("begin fx_type_ctl_1"), 2);

    // Nor does an editor opened later: a trigger raised while it was closed is forgotten.
    for (const auto value : { 0, 127 })
    {
        // These blocks raise a trigger while no randomizer exists, and deliverRandomizerTrigger is
        // not called.
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, value), 0);
        processor.processBlock (audio, midi);
    }
    openRandomizer();
    // Delivering after reopening finds nothing, so the trigger raised while closed was not kept.
    processor.ccMapper().deliverRandomizerTrigger();
    runPendingMessages();
    EXPECT_EQ (log.count ("begin fx_type_ctl_1"), 2);
}

TEST_F (RandomizerTest, SlotButtonsTakeTheColourOfTheirEffect)
{
    juce::SharedResourcePointer<Braidmix::EffectCatalogue> catalogue;
    // Slots 2 and 4 are given effect types 17 and 9, which updateSlotColours reads when it
    // recolours the buttons.
    set ("fx_type_ctl_2", 17.0f);
    set ("fx_type_ctl_4", 9.0f);
    randomizer->updateSlotColours();

    // buttonOnColourId is the face of a lit (unlocked) button, and it takes the colour of the
    // slot's effect.
    EXPECT_EQ (
        randomizerView->slotButtons[2].findColour (juce::TextButton::buttonOnColourId), catalogue->colourOf (17));
    // Locked, the number is grey on the dark face (the effect colour would be too dim there).
    EXPECT_EQ (
        randomizerView->slotButtons[2].findColour (juce::TextButton::textColourOffId), juce::Colour (0xffbdbdbd));
    EXPECT_EQ (randomizerView->slotButtons[4].findColour (juce::TextButton::buttonOnColourId), catalogue->colourOf (9));
    // The two types have different colours, so the checks above cannot pass with one colour for
    // both slots.
    EXPECT_NE (catalogue->colourOf (17), catalogue->colourOf (9));
}

// Read from the drawn pixels: every slot button, lit or locked and for every effect colour, shows
// its number at a contrast of at least 4.5:1, and a lit (unlocked) button is the brighter one.
TEST_F (RandomizerTest, SlotButtonNumbersAreLegibleAndLitMeansUnlocked)
{
    juce::SharedResourcePointer<Braidmix::EffectCatalogue> catalogue;
    juce::SharedResourcePointer<qrv::QVLook> look;
    // The look is attached for the snapshot and detached at the end, before the shared look can go
    // away.
    randomizerView->setLookAndFeel (&look.get());
    randomizerView->setBounds (0, 0, 245, 88);

    // sRGB relative luminance: each channel is linearised, then weighted and summed to a value
    // from 0 to 1.
    auto luminance = [] (juce::Colour c) {
        auto channel = [] (juce::uint8 v) {
            const auto s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    // Ratio of the lighter luminance plus 0.05 to the darker plus 0.05, ranging from 1 to 21;
    // white on black gives 1.05 / 0.05 = 21.
    auto contrast = [&] (juce::Colour a, juce::Colour b) {
        const auto la = luminance (a), lb = luminance (b);
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    };

    constexpr float scale = 4.0f; // glyph strokes several pixels wide, so their cores are solid
    // For each catalogue column, every slot is given that column's first-row effect, so every
    // column colour is tried once.
    for (size_t column = 0; column < catalogue->grid.size(); ++column)
    {
        SCOPED_TRACE ("column " + juce::String ((int) column));
        for (int n = 0; n < 6; ++n)
        {
            set (processor.slotParameterIds (Braidmix::effectType)[n], (float) catalogue->grid[column][0]);
            // Even slots (numbered 1, 3 and 5) are lit and odd ones locked.
            randomizerView->slotButtons[(size_t) n].setToggleState (n % 2 == 0, juce::dontSendNotification);
        }
        randomizer->updateSlotColours();

        const auto image = randomizerView->createComponentSnapshot (randomizerView->getLocalBounds(), true, scale);
        // The brightest lit background is compared with the darkest locked one, so the starting
        // values are the extremes that the first max and min replace.
        double litBackground = 0.0, lockedBackground = 1.0;

        for (int n = 0; n < 6; ++n)
        {
            // Slot bounds are scaled into snapshot pixels.
            const auto area = (randomizerView->slotButtons[(size_t) n].getBounds().toFloat() * scale).toNearestInt();
            // The face colour is sampled 3 units in from the button's top-left corner, taken as
            // clear of the number.
            const auto background = image.getPixelAt (area.getX() + (int) (3 * scale), area.getY() + (int) (3 * scale));
            double best = 1.0;
            // Pixels within 2 units of the edge are skipped; best keeps the highest contrast of
            // any remaining pixel against the face, starting from 1, the contrast of a colour with
            // itself.
            for (int y = area.getY() + (int) (2 * scale); y < area.getBottom() - (int) (2 * scale); ++y)
                for (int x = area.getX() + (int) (2 * scale); x < area.getRight() - (int) (2 * scale); ++x)
                    best = juce::jmax (best, contrast (background, image.getPixelAt (x, y)));

            EXPECT_GE (best, 4.5) << "slot " << n + 1 << (n % 2 == 0 ? " lit" : " locked");
            if (n % 2 == 0)
                litBackground = juce::jmax (litBackground, luminance (background));
            else
                lockedBackground = juce::jmin (lockedBackground, luminance (background));
        }

        // Lit buttons must be more than four times as bright as locked ones in every column.
        EXPECT_GT (litBackground, 4.0 * lockedBackground) << "an unlocked slot is the lit one";
    }
    randomizerView->setLookAndFeel (nullptr);
}
