// The chain controller driven through its views: pad gestures, drops, slot moves, tabs, step
// transfer and the periodic refresh.

#include "editor/ChainTestSupport.h"

#include <thread>

using namespace braidmix_test;
using Braidmix::Axis;
using Braidmix::EffectBlockComponent;
using Braidmix::ViewMode;

namespace
{
/** Everything a slot move carries, read from the processor (after an update wrote the steps). */
struct SlotState
{
    // x and y are kept in rounded thousandths so that equality is not upset by float noise; the
    // step rows are compared exactly.
    int xMilli, yMilli, type;
    bool bypass, xOn, yOn;
    int xDivisions, xStepCount, xDirection, yDivisions, yStepCount, yDirection;
    std::array<float, 16> xRow, yRow;
    int viewMode;

    // The defaulted == compares every field, rows included.
    bool operator== (const SlotState&) const = default;
};

struct SlotMoveTest : ChainFixture
{
    // Reads a slot's settings from the processor, not from the block; the only thing read from the
    // block is its view mode, whose mismatch is reported without changing what is returned.
    SlotState read (int n)
    {
        auto& p = processor;
        // Picks slot n's id out of the list of ids for one kind of setting.
        auto v = [&] (const juce::StringArray& ids) { return value (ids[n]); };
        SlotState s {};
        // For example 0.3 becomes 300.
        s.xMilli = juce::roundToInt (v (p.slotParameterIds (Braidmix::xControl)) * 1000.0f);
        s.yMilli = juce::roundToInt (v (p.slotParameterIds (Braidmix::yControl)) * 1000.0f);
        s.type = juce::roundToInt (v (p.slotParameterIds (Braidmix::effectType)));
        s.bypass = v (p.slotParameterIds (Braidmix::bypass)) > 0.5f;
        s.xOn = v (p.slotParameterIds (Braidmix::xSequenceActive)) > 0.5f;
        s.yOn = v (p.slotParameterIds (Braidmix::ySequenceActive)) > 0.5f;
        s.xDivisions = juce::roundToInt (v (p.slotParameterIds (Braidmix::xSequenceDivisions)));
        s.xStepCount = juce::roundToInt (v (p.slotParameterIds (Braidmix::xSequenceSteps)));
        s.xDirection = juce::roundToInt (v (p.slotParameterIds (Braidmix::xSequenceDirection)));
        s.yDivisions = juce::roundToInt (v (p.slotParameterIds (Braidmix::ySequenceDivisions)));
        s.yStepCount = juce::roundToInt (v (p.slotParameterIds (Braidmix::ySequenceSteps)));
        s.yDirection = juce::roundToInt (v (p.slotParameterIds (Braidmix::ySequenceDirection)));
        for (size_t i = 0; i < 16; ++i)
        {
            s.xRow[i] = p.stepValues (Braidmix::Axis::x)[(size_t) n][i].load();
            s.yRow[i] = p.stepValues (Braidmix::Axis::y)[(size_t) n][i].load();
        }
        s.viewMode = p.viewModes()[(size_t) n];
        EXPECT_EQ ((int) block (n).viewMode(), s.viewMode) << "slot " << n;
        return s;
    }

    std::vector<SlotState> readAll()
    {
        std::vector<SlotState> all;
        for (int n = 0; n < 6; ++n)
            all.push_back (read (n));
        return all;
    }

    /** Six slots that differ in every setting. */
    void giveEverySlotItsOwnSettings()
    {
        auto& p = processor;
        for (int n = 0; n < 6; ++n)
        {
            set (p.slotParameterIds (Braidmix::xControl)[n], 0.1f * (float) (n + 1));
            set (p.slotParameterIds (Braidmix::yControl)[n], 0.95f - 0.1f * (float) n);
            set (p.slotParameterIds (Braidmix::effectType)[n], (float) (3 * n + 2));
            set (p.slotParameterIds (Braidmix::bypass)[n], (float) (n % 2));
            set (p.slotParameterIds (Braidmix::xSequenceActive)[n], n % 3 == 0 ? 1.0f : 0.0f);
            set (p.slotParameterIds (Braidmix::ySequenceActive)[n], n % 2 == 0 ? 1.0f : 0.0f);
            set (p.slotParameterIds (Braidmix::xSequenceDivisions)[n], (float) (n + 2));
            set (p.slotParameterIds (Braidmix::xSequenceSteps)[n], (float) (n + 3));
            set (p.slotParameterIds (Braidmix::xSequenceDirection)[n], (float) (n % 3));
            set (p.slotParameterIds (Braidmix::ySequenceDivisions)[n], (float) (n + 7));
            set (p.slotParameterIds (Braidmix::ySequenceSteps)[n], (float) (n + 9));
            set (p.slotParameterIds (Braidmix::ySequenceDirection)[n], (float) ((n + 1) % 3));
            for (size_t i = 0; i < 16; ++i)
            {
                p.setStepValue (Braidmix::Axis::x, (size_t) n, i, 0.1f * (float) n + 0.01f * (float) i);
                p.setStepValue (Braidmix::Axis::y, (size_t) n, i, 0.9f - 0.1f * (float) n - 0.01f * (float) i);
            }
            p.applyViewMode ((size_t) n, n % 3);
        }
        // Both change flags are marked and the controller updated, so the blocks take the new rows
        // and view modes; read() checks those modes.
        Braidmix::ProcessorTestAccess::markSequenceDataChanged (p);
        Braidmix::ProcessorTestAccess::markViewModesChanged (p);
        controller.update();
    }

    void dropSlot (int from, int to)
    {
        // A slot drag is a drop whose description is slotDragDescription and whose source is the
        // dragged block; the slot dropped onto is the target.
        block (to).itemDropped ({ juce::var (EffectBlockComponent::slotDragDescription), &block (from), { 20, 20 } });
    }
};
} // namespace

TEST_F (ChainFixture, PadDragSetsXAndYInsideOneGesture)
{
    auto& pad = block (2);
    HostLog log (processor);

    // The press alone already sends one set per axis, at 40/159 and 1 − 120/159.
    pad.pointerDown (leftButton, { 40.0f, 120.0f });
    pad.pointerDrag (leftButton, { 80.0f, 40.0f }, { 79.5f, 39.75f });
    // The value comes from the drag's third argument over the 159 px pad: 79.5/159 = 0.5 for X,
    // and 1 − 39.75/159 = 0.75 for Y, which rises upward.
    EXPECT_NEAR (value ("x_ctl_2"), 79.5f / 159.0f, 0.001f);
    EXPECT_NEAR (value ("y_ctl_2"), 1.0f - 39.75f / 159.0f, 0.001f);

    // Beyond the pad's corner: the parameters stop at 1 and 0, and the attachments bring the
    // displayed values back to them.
    pad.pointerDrag (leftButton, { 200.0f, 200.0f }, { 200.0f, 200.0f });
    // 200 lies past the pad's right and bottom edges, so X clamps to 1 and Y to 0.
    EXPECT_EQ (value ("x_ctl_2"), 1.0f);
    EXPECT_EQ (value ("y_ctl_2"), 0.0f);
    EXPECT_EQ (pad.padValue (Braidmix::Axis::x), 1.0f);
    EXPECT_EQ (pad.padValue (Braidmix::Axis::y), 0.0f);
    pad.pointerUp (leftButton, { 200.0f, 200.0f });

    // The press, two drags and the release: three set pairs inside one begin and end per axis, and
    // the release sends no set.
    const std::vector<juce::String> expected { "begin x_ctl_2", "begin y_ctl_2", "set x_ctl_2", "set y_ctl_2",
                                               "set x_ctl_2", "set y_ctl_2", "set x_ctl_2", "set y_ctl_2", "end x_ctl_2", "end y_ctl_2" };
    EXPECT_EQ (log.events, expected);
}

TEST_F (ChainFixture, PadClickSetsXAndYInsideOneGestureAndCtrlDragSendsNothing)
{
    auto& pad = block (1);
    HostLog log (processor);

    pad.pointerDown (leftButton, { 100.0f, 30.0f });
    // A click at x 100, y 30 gives X about 0.629 and Y about 0.811.
    EXPECT_NEAR (value ("x_ctl_1"), 100.0f / 159.0f, 0.001f); // heard where the dot is drawn
    EXPECT_NEAR (value ("y_ctl_1"), 1.0f - 30.0f / 159.0f, 0.001f);
    pad.pointerUp (leftButton, { 100.0f, 30.0f });
    const std::vector<juce::String> oneGesture {
        "begin x_ctl_1", "begin y_ctl_1", "set x_ctl_1", "set y_ctl_1", "end x_ctl_1", "end y_ctl_1"
    };
    EXPECT_EQ (log.events, oneGesture);

    // Ctrl-drag is a slot drag (no container here to start it in), never a pad gesture.
    log.events.clear();
    pad.pointerDown (ctrlLeftButton, { 10.0f, 10.0f });
    pad.pointerDrag (ctrlLeftButton, { 60.0f, 60.0f }, { 60.0f, 60.0f });
    pad.pointerUp (ctrlLeftButton, { 60.0f, 60.0f });
    EXPECT_TRUE (log.events.empty());
}

TEST_F (ChainFixture, RightClickMenuRelaysMidiLearnAndLeavesTheDot)
{
    // One audio block carrying CC 21 on channel 1 gives the mapper a last-moved controller for the
    // "MAP LAST MOVED" items.
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 64), 0);
    processor.processBlock (audio, midi);

    auto& pad = block (3);
    juce::StringArray items;
    juce::StringArray disabled;
    // Records each item as "id text", and the texts of the disabled ones; a separator shows as "0
    // ".
    pad.showMenu = [&items, &disabled] (const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
            if (! it.getItem().isEnabled)
                disabled.add (it.getItem().text);
        }
    };

    HostLog log (processor);
    // A right-button press, drag and release send no host events, so the dot stays.
    pad.pointerDown (rightButton, { 50.0f, 50.0f });
    pad.pointerDrag (rightButton, { 70.0f, 70.0f }, { 70.0f, 70.0f });
    pad.pointerUp (rightButton, { 70.0f, 70.0f });
    EXPECT_TRUE (log.events.empty());
    // Nothing is mapped yet: nothing to clear.
    EXPECT_EQ (disabled, juce::StringArray ({ "CLEAR X CC MAPPING", "CLEAR Y CC MAPPING", "X: NO CC MAPPED", "Y: NO CC MAPPED" }));
    // Ids: 5 and 6 learn, 1 and 2 map the last moved CC, 3 and 4 clear, 10 and 11 are status
    // lines.
    EXPECT_EQ (items, juce::StringArray ({ "5 LEARN X", "6 LEARN Y", "0 ", "1 MAP LAST MOVED CC TO X",
                                           "2 MAP LAST MOVED CC TO Y", "3 CLEAR X CC MAPPING", "4 CLEAR Y CC MAPPING", "0 ",
                                           "10 X: NO CC MAPPED", "11 Y: NO CC MAPPED" }));

    // The next left drag moves the dot again.
    pad.pointerDown (leftButton, { 50.0f, 50.0f });
    pad.pointerDrag (leftButton, { 60.0f, 60.0f }, { 60.0f, 60.0f });
    pad.pointerUp (leftButton, { 60.0f, 60.0f });
    // One set for the press and one for the drag.
    EXPECT_EQ (log.count ("set x_ctl_3"), 2); // the press and the drag

    // Learning confirms itself in the block, and the menu lists the learned controllers.
    pad.handleMenuChoice (1);
    // A menu choice takes effect only once the pending messages run.
    runPendingMessages();
    EXPECT_EQ (pad.getNotice(), "X LEARNED CC 21");
    pad.handleMenuChoice (2);
    runPendingMessages();
    EXPECT_EQ (processor.ccMapper().getMappedController ("x_ctl_3"), 21);
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_3"), 21);
    items.clear();
    disabled.clear();
    pad.pointerDown (rightButton, { 50.0f, 50.0f });
    EXPECT_TRUE (items.contains ("10 X: CC 21"));
    EXPECT_TRUE (items.contains ("11 Y: CC 21"));
    // Once both axes are mapped, only the two status lines stay disabled, so the clear items are
    // enabled.
    EXPECT_EQ (disabled, juce::StringArray ({ "X: CC 21", "Y: CC 21" }));

    // Choice 3 clears X only; Y keeps CC 21.
    pad.handleMenuChoice (3);
    runPendingMessages();
    EXPECT_EQ (processor.ccMapper().getMappedController ("x_ctl_3"), -1);
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_3"), 21);
    EXPECT_EQ (pad.getNotice(), "X: CC MAPPING CLEARED");
    items.clear();
    pad.pointerDown (rightButton, { 50.0f, 50.0f });
    EXPECT_TRUE (items.contains ("10 X: NO CC MAPPED"));
    EXPECT_TRUE (items.contains ("11 Y: CC 21"));
    pad.handleMenuChoice (4);
    runPendingMessages();
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_3"), -1);

    // The notice goes after its time; a mapping made elsewhere (a map file, the host state) shows
    // the next time the menu opens.
    pad.expireNotice (juce::Time::getMillisecondCounter() + Braidmix::EffectBlockComponent::noticeDurationMs);
    EXPECT_TRUE (pad.getNotice().isEmpty());
    // Mapped on the mapper directly, not through the menu; the next menu opened must still list
    // it.
    processor.ccMapper().mapLastControllerTo ("y_ctl_3");
    items.clear();
    pad.pointerDown (rightButton, { 50.0f, 50.0f });
    EXPECT_TRUE (items.contains ("11 Y: CC 21"));
}

// "LEARN X" waits for the next controller moved, the same one again included, shows that it waits,
// and maps it at the next update; a click on the block or another learn stops the wait.
TEST_F (ChainFixture, LearnWaitsForTheNextControllerMoved)
{
    processor.prepareToPlay (44100.0, 64);
    // Runs one audio block with a single controller move at value 90.
    auto moveController = [this] (int number) {
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, 90), 0);
        processor.processBlock (audio, midi);
    };
    auto& pad = block (1);
    // Moved before the learn, so the learn must not simply take it as the last moved controller.
    moveController (21); // before the learn: not the one

    pad.handleMenuChoice (5); // LEARN X
    runPendingMessages();
    controller.update();
    EXPECT_TRUE (controller.isLearning());
    EXPECT_EQ (pad.learningAxis(), std::optional<Axis> (Braidmix::Axis::x));
    EXPECT_EQ (processor.ccMapper().getMappedController ("x_ctl_1"), -1);

    // Moving the same controller again counts as the next move, and the mapping is made at the
    // update.
    moveController (21);
    controller.update();
    EXPECT_FALSE (controller.isLearning());
    EXPECT_FALSE (pad.learningAxis().has_value());
    EXPECT_EQ (processor.ccMapper().getMappedController ("x_ctl_1"), 21);
    EXPECT_EQ (pad.getNotice(), "X LEARNED CC 21");

    // A click on the block stops the wait and does nothing else; so does learning elsewhere.
    pad.handleMenuChoice (6); // LEARN Y
    runPendingMessages();
    HostLog log (processor);
    // This drag ends the wait and sends nothing to the host, so the dot does not move.
    pad.pointerDown (leftButton, { 120.0f, 30.0f });
    pad.pointerDrag (leftButton, { 130.0f, 20.0f }, { 130.0f, 20.0f });
    pad.pointerUp (leftButton, { 130.0f, 20.0f });
    EXPECT_FALSE (controller.isLearning());
    EXPECT_TRUE (log.events.empty());
    // Block 0 starts learning Y, then the pad's LEARN X replaces it, leaving block 0 no longer
    // waiting.
    block (0).handleMenuChoice (6);
    runPendingMessages();
    pad.handleMenuChoice (5);
    runPendingMessages();
    EXPECT_FALSE (block (0).learningAxis().has_value());
    // True because the pad's X learn was still waiting; CC 30 afterwards maps nothing, and X keeps
    // CC 21.
    EXPECT_TRUE (controller.cancelLearning());
    moveController (30);
    controller.update();
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_1"), -1);
    EXPECT_EQ (processor.ccMapper().getMappedController ("y_ctl_0"), -1);
    EXPECT_EQ (processor.ccMapper().getMappedController ("x_ctl_1"), 21);
}

// While an axis follows its sequence, the pad shows what sounds: the readout gives the playing
// step's value and says so; the drag still sets the pad's own value.
TEST_F (ChainFixture, ReadoutOfASequencedAxisShowsThePlayingStep)
{
    auto& pad = block (1);
    set ("y_seq_active_1", 1.0f);
    // The block's Y step 5 is set directly, handed to the controller, and the processor reports
    // step 5 as playing for index 1.
    Braidmix::EffectBlockTestAccess::steps (pad, Braidmix::Axis::y)[5] = 0.81f;
    controller.setSteps (1, Braidmix::Axis::y, pad.steps (Braidmix::Axis::y));
    Braidmix::ProcessorTestAccess::currentSteps (processor, Braidmix::Axis::y)[1] = 5;
    controller.update();

    pad.pointerDown (leftButton, { 40.0f, 120.0f });
    pad.pointerDrag (leftButton, { 60.0f, 100.0f }, { 60.0f, 100.0f });
    ASSERT_TRUE (pad.isShowingReadout());
    const auto lines = pad.readoutLines();
    // X is not sequenced, so its line shows the pad value with two decimals.
    EXPECT_TRUE (lines[0].startsWith ("X ") && lines[0].endsWith (juce::String (value ("x_ctl_1"), 2))) << lines[0];
    EXPECT_EQ (lines[1], "Y 0.81 (SEQ)");
    // The drag still sets y_ctl_1 from the position over the pad's height, while the sound follows
    // step 5's 0.81.
    EXPECT_NEAR (value ("y_ctl_1"), 1.0f - 100.0f / (float) pad.getPadBounds().getHeight(), 1e-3f);
    EXPECT_EQ (pad.soundingValue (Braidmix::Axis::y), 0.81f);
    pad.pointerUp (leftButton, { 60.0f, 100.0f });

    set ("y_seq_active_1", 0.0f);
    controller.update();
    // With the sequence off, the sounding value follows the parameter again.
    EXPECT_NEAR (pad.soundingValue (Braidmix::Axis::y), value ("y_ctl_1"), 1e-3f);
}

TEST_F (ChainFixture, LearningBeforeAnyControllerMovedSaysSo)
{
    // Choice 1 maps the last moved controller; with none moved yet, the block says so.
    block (0).handleMenuChoice (1);
    runPendingMessages();
    EXPECT_EQ (block (0).getNotice(), "MOVE A CONTROLLER FIRST");
}

TEST_F (ChainFixture, PadDoubleClickReturnsBothAxesToTheirDefaultsAsOneGesture)
{
    set ("x_ctl_4", 0.7f);
    set ("y_ctl_4", 0.3f);
    HostLog log (processor);

    // Both axes go back to their defaults, 0 here, inside one gesture.
    block (4).pointerDoubleClick (leftButton);
    EXPECT_EQ (value ("x_ctl_4"), 0.0f);
    EXPECT_EQ (value ("y_ctl_4"), 0.0f);
    EXPECT_EQ (block (4).padValue (Braidmix::Axis::x), 0.0f);
    const std::vector<juce::String> oneGesture {
        "begin x_ctl_4", "begin y_ctl_4", "set x_ctl_4", "set y_ctl_4", "end x_ctl_4", "end y_ctl_4"
    };
    EXPECT_EQ (log.events, oneGesture);

    // In a sequence view a double-click edits steps, not the pad.
    set ("x_ctl_4", 0.7f);
    block (4).setViewMode (ViewMode::xSequence);
    block (4).pointerDoubleClick (leftButton);
    // The sequence view takes the double-click for its steps, so the pad keeps 0.7.
    EXPECT_NEAR (value ("x_ctl_4"), 0.7f, 1e-6f);
}

TEST_F (ChainFixture, PadReadoutNamesTheEffectsAxesWhileDragging)
{
    // X = 0.25 and Y = 0.75, in each effect's own units where it has one.
    struct Case
    {
        int type;
        const char *x, *y;
    };
    // A press at 0.25 of the 159 px pad on both axes gives X 0.25 and Y 1 − 0.25 = 0.75; type 0
    // has no units and falls back to plain X and Y.
    for (const auto& c : { Case { 9, "CUTOFF 781 Hz", "RESONANCE 0.75" }, Case { 2, "TIME 1/32", "FEEDBACK 81 %" },
                           Case { 15, "DECAY 0.25", "MIX 75 %" }, Case { 0, "X 0.25", "Y 0.75" } })
    {
        set ("fx_type_ctl_5", (float) c.type);
        controller.update();
        auto& pad = block (5);
        EXPECT_FALSE (pad.isShowingReadout());

        pad.pointerDown (leftButton, { 159.0f * 0.25f, 159.0f * 0.25f });
        EXPECT_TRUE (pad.isShowingReadout());
        const auto lines = pad.readoutLines();
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (lines[0], juce::String (c.x));
        EXPECT_EQ (lines[1], juce::String (c.y));
        pad.pointerUp (leftButton, { 159.0f * 0.25f, 159.0f * 0.25f });
        // The readout shows only while the pointer is down.
        EXPECT_FALSE (pad.isShowingReadout());
    }
}

TEST_F (ChainFixture, DroppingATileSetsTheSlotTypeAsOneGesture)
{
    juce::Component tile;
    HostLog log (processor);

    // A drop whose description is a number sets that type index; any component may be the source.
    block (4).itemDropped ({ juce::var (17), &tile, { 30, 30 } });

    EXPECT_EQ (value ("fx_type_ctl_4"), 17.0f);
    const std::vector<juce::String> expected { "begin fx_type_ctl_4", "set fx_type_ctl_4", "end fx_type_ctl_4" };
    EXPECT_EQ (log.events, expected);

    // Anything that is neither a tile nor a slot changes nothing.
    log.events.clear();
    // A text description that is not the slot drag description is ignored.
    block (4).itemDropped ({ juce::var ("files"), &tile, { 30, 30 } });
    EXPECT_TRUE (log.events.empty());
}

TEST_F (SlotMoveTest, MovesEverySettingAndShiftsTheSlotsBetween)
{
    struct Case
    {
        int from, to;
        std::array<int, 6> order; // new slot k holds the settings of old slot order[k]
    };
    // For 0 → 3, old slots 1, 2 and 3 shift down one and old slot 0 lands at 3; for 5 → 2, old 5
    // lands at 2 and old 2, 3 and 4 shift up.
    const Case cases[] = { { 0, 3, { 1, 2, 3, 0, 4, 5 } }, { 5, 2, { 0, 1, 5, 2, 3, 4 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to));
        giveEverySlotItsOwnSettings();
        const auto before = readAll();

        // Steps edited in the editor but not yet written travel with their slot.
        Braidmix::EffectBlockTestAccess::steps (block (c.from), Braidmix::Axis::x)[7] = 0.123f;
        controller.randomiseYSteps (c.from);
        const auto editedY = block (c.from).steps (Braidmix::Axis::y);

        dropSlot (c.from, c.to);
        // Every slot from the lower to the higher end of the move, both included, must write its X
        // row at the next update; for 0 → 3 that is slots 0 to 3, leaving 4 and 5 clean.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (controller.isStepsDirty (Braidmix::Axis::x, k), k >= std::min (c.from, c.to) && k <= std::max (c.from, c.to))
                << "slot " << k;
        // The update writes the dirty rows, so read() sees the moved edits in the processor.
        controller.update();

        // The source slot's state before the move, with its unwritten edits added, is what must
        // arrive at the target.
        auto expected = before;
        expected[(size_t) c.from].xRow[7] = 0.123f;
        std::copy (editedY.begin(), editedY.end(), expected[(size_t) c.from].yRow.begin());
        const auto after = readAll();
        for (size_t k = 0; k < 6; ++k)
            EXPECT_TRUE (after[k] == expected[(size_t) c.order[k]]) << "slot " << k;
    }
}

TEST_F (SlotMoveTest, DropOnItselfSendsNothing)
{
    giveEverySlotItsOwnSettings();
    const auto before = readAll();
    HostLog log (processor);

    // Dropping a slot on itself sends no events and marks no rows dirty, and the update after it
    // leaves every setting as it was.
    dropSlot (2, 2);
    EXPECT_TRUE (log.events.empty());
    EXPECT_FALSE (controller.isStepsDirty (Braidmix::Axis::x, 2));
    controller.update();
    EXPECT_TRUE (readAll() == before);
}

TEST_F (ChainFixture, TabClicksSetTheViewModeInBlockAndProcessor)
{
    // Tab 2 is the Y sequence; the processor's mode changes at once, and the block's controls and
    // tab colours follow at the update.
    clickButton (*meta (3).tabButtons[2]);
    EXPECT_EQ (block (3).viewMode(), ViewMode::ySequence);
    EXPECT_EQ (processor.viewModes()[3], 2);

    controller.update();
    EXPECT_EQ (meta (3).shownMode, 2);
    EXPECT_TRUE (block (3).controls (Braidmix::Axis::y).randomButton.isVisible());
    EXPECT_FALSE (block (3).controls (Braidmix::Axis::x).randomButton.isVisible());
    EXPECT_EQ (meta (3).tabLabels[2]->findColour (juce::Label::textColourId), block (3).accent());
    EXPECT_NE (meta (3).tabLabels[0]->findColour (juce::Label::textColourId), block (3).accent());

    clickButton (*meta (3).tabButtons[0]);
    controller.update();
    EXPECT_EQ (processor.viewModes()[3], 0);
    EXPECT_FALSE (block (3).controls (Braidmix::Axis::y).randomButton.isVisible());

    // The host state or a preset can change the modes too; the blocks follow at the next update.
    processor.applyViewMode (5, 1);
    Braidmix::ProcessorTestAccess::markViewModesChanged (processor);
    controller.update();
    EXPECT_EQ (block (5).viewMode(), ViewMode::xSequence);
    EXPECT_EQ (meta (5).shownMode, 1);
    EXPECT_FALSE (processor.viewModesChanged());
}

TEST_F (ChainFixture, EditedStepsReachTheProcessorAtTheNextUpdate)
{
    clickButton (*meta (1).tabButtons[1]);
    controller.update();

    const auto bar3 = block (1).getStepRect (3).toFloat();
    // Dragging from bar 3's centre to its top sets the step to 1 in the block only.
    block (1).pointerDrag (leftButton, bar3.getCentre(), { bar3.getCentreX(), bar3.getY() });
    EXPECT_EQ (block (1).steps (Braidmix::Axis::x)[3], 1.0f);
    EXPECT_NE (processor.stepValues (Braidmix::Axis::x)[1][3].load(), 1.0f); // not before the update

    controller.update();
    // The update writes the row and clears its dirty flag.
    EXPECT_EQ (processor.stepValues (Braidmix::Axis::x)[1][3].load(), 1.0f);
    EXPECT_FALSE (controller.isStepsDirty (Braidmix::Axis::x, 1));
}

TEST_F (ChainFixture, PresetLoadReplacesShownStepsAndDropsUnwrittenEdits)
{
    for (size_t i = 0; i < 16; ++i)
    {
        processor.setStepValue (Braidmix::Axis::x, 2, i, 0.25f);
        processor.setStepValue (Braidmix::Axis::y, 2, i, 0.75f);
    }
    // The preset is saved while index 2 is still in the pad view, and after loading the block is
    // expected back in the pad view.
    ASSERT_TRUE (processor.savePreset ("StepsForEditor"));
    processor.applyViewMode (2, 1);
    Braidmix::ProcessorTestAccess::markViewModesChanged (processor);
    controller.update();

    const auto bar5 = block (2).getStepRect (5).toFloat().getCentre();
    // Both rows get edits that are not yet written.
    block (2).pointerDrag (leftButton, bar5, bar5);
    controller.randomiseYSteps (2);
    ASSERT_TRUE (controller.isStepsDirty (Braidmix::Axis::x, 2));
    ASSERT_TRUE (controller.isStepsDirty (Braidmix::Axis::y, 2));

    processor.loadPresetFile (processor.presetFileFor ("StepsForEditor"));
    // Loading replaces the rows in the block and the processor, and drops the unwritten edits
    // along with their dirty flags.
    controller.update();

    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ (block (2).steps (Braidmix::Axis::x)[i], 0.25f);
        EXPECT_EQ (block (2).steps (Braidmix::Axis::y)[i], 0.75f);
        EXPECT_EQ (processor.stepValues (Braidmix::Axis::x)[2][i].load(), 0.25f);
        EXPECT_EQ (processor.stepValues (Braidmix::Axis::y)[2][i].load(), 0.75f);
    }
    EXPECT_FALSE (controller.isStepsDirty (Braidmix::Axis::x, 2));
    EXPECT_FALSE (controller.isStepsDirty (Braidmix::Axis::y, 2));
    EXPECT_EQ (block (2).viewMode(), ViewMode::pad);
}

TEST_F (ChainFixture, RandomButtonFillsOnlyItsOwnRow)
{
    std::array<std::array<float, 16>, 6> xBefore, yBefore;
    for (size_t n = 0; n < 6; ++n)
        xBefore[n] = block ((int) n).steps (Braidmix::Axis::x), yBefore[n] = block ((int) n).steps (Braidmix::Axis::y);

    // Only index 2's Y row may change; every X row and every other Y row must stay as it was.
    clickButton (block (2).controls (Braidmix::Axis::y).randomButton);

    for (int n = 0; n < 6; ++n)
    {
        EXPECT_EQ (block (n).steps (Braidmix::Axis::x), xBefore[(size_t) n]);
        if (n != 2)
            EXPECT_EQ (block (n).steps (Braidmix::Axis::y), yBefore[(size_t) n]);
    }
    int changed = 0;
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_GE (block (2).steps (Braidmix::Axis::y)[i], 0.0f);
        EXPECT_LT (block (2).steps (Braidmix::Axis::y)[i], 1.0f);
        changed += block (2).steps (Braidmix::Axis::y)[i] != yBefore[2][i];
    }
    // At least 15 of the 16 steps must differ, allowing for one new value that equals the old one.
    EXPECT_GE (changed, 15);

    controller.update();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ (processor.stepValues (Braidmix::Axis::y)[2][i].load(), block (2).steps (Braidmix::Axis::y)[i]);
}

TEST_F (ChainFixture, SequenceControlsShowAndCycleTheirParameters)
{
    clickButton (*meta (2).tabButtons[1]);
    set ("x_seq_direction_2", 0.0f);
    set ("x_seq_steps_2", 8.0f);
    controller.update();
    auto& controls = block (2).controls (Braidmix::Axis::x);
    EXPECT_EQ (block (2).length (Braidmix::Axis::x), 8);
    EXPECT_EQ (controls.valueLabels[1].getText(), "8");
    EXPECT_EQ (controls.directionButton.getButtonText(), "-->");

    // Each click steps the direction to (k + 1) % 3, from 0 to 1, 2 and back to 0, and the label
    // follows.
    const char* const texts[] = { "<--", "???", "-->" };
    for (int k = 0; k < 3; ++k)
    {
        clickButton (controls.directionButton);
        controller.update();
        EXPECT_EQ (value ("x_seq_direction_2"), (float) ((k + 1) % 3));
        EXPECT_EQ (controls.directionButton.getButtonText(), texts[k]);
    }

    // Host automation on the audio thread: the label changes only once the message thread runs.
    auto* rate = processor.parameterState().getParameter ("x_seq_divisions_2");
    // Set on another thread and joined; the label changes only after the pending messages run on
    // the message thread.
    std::thread automation ([rate] { rate->setValueNotifyingHost (rate->convertTo0to1 (4.0f)); });
    automation.join();
    EXPECT_NE (controls.valueLabels[0].getText(), "1/4");
    runPendingMessages();
    EXPECT_EQ (controls.valueLabels[0].getText(), "1/4");

    // The knob is attached: turning it moves the parameter.
    controls.knobs[1].setValue (5.0, juce::sendNotificationSync);
    EXPECT_EQ (value ("x_seq_steps_2"), 5.0f);
}

TEST_F (ChainFixture, UpdateColoursNameAndBypassFromTheProcessor)
{
    juce::SharedResourcePointer<Braidmix::EffectCatalogue> catalogue;
    juce::SharedResourcePointer<Braidmix::ColourPalette> palette;

    set ("fx_type_ctl_0", 17.0f);
    set ("x_seq_active_0", 1.0f);
    // The processor reports step 6 as playing for index 0; the block takes it, and the X switch
    // shows on, at the update.
    Braidmix::ProcessorTestAccess::currentSteps (processor, Braidmix::Axis::x)[0].store (6);
    controller.update();
    EXPECT_EQ (block (0).accent(), catalogue->colourOf (17));
    EXPECT_EQ (meta (0).nameLabel.getText(), "RING");
    EXPECT_EQ (meta (0).nameLabel.findColour (juce::Label::backgroundColourId), catalogue->colourOf (17));
    EXPECT_TRUE (block (0).sequenceOn (Braidmix::Axis::x));
    EXPECT_FALSE (block (0).sequenceOn (Braidmix::Axis::y));
    EXPECT_EQ (block (0).playStep (Braidmix::Axis::x), 6);
    EXPECT_TRUE (meta (0).toggles[1]->getToggleState());

    // The name is the bypass switch.
    clickButton (*meta (0).toggles[0]);
    EXPECT_EQ (value ("bypass_0"), 1.0f);
    controller.update();
    EXPECT_EQ (meta (0).nameLabel.findColour (juce::Label::backgroundColourId), palette->colour (Braidmix::PaletteColour::lightText));
}
