// Drawing step values inside a block: which step a drag or a release writes, and when the slot's
// steps are marked for transfer.

#include "editor/ChainTestSupport.h"

#include <vector>

using namespace braidmix_test;
using Braidmix::Axis;
using Braidmix::ViewMode;
using Braidmix::viewModeFromNumber;

namespace
{
// At the design size the bars are 7 wide at x = 10 + 9i, from y = 4 to 81; stepsArea is
// (4, 4, 155, 77). These numbers come from the block's layout and are checked below.
constexpr float barTop = 4.0f, barHeight = 77.0f;
float barLeft (int i)
{
    return 10.0f + 9.0f * (float) i;
}
float barRight (int i)
{
    return barLeft (i) + 7.0f;
}
} // namespace

TEST_F (ChainFixture, StepLayoutAtTheDesignSize)
{
    const auto& b = block (0);
    EXPECT_EQ (b.getStepsArea(), juce::Rectangle<int> (4, 4, 155, 77));
    EXPECT_EQ (b.getStepRect (0), juce::Rectangle<int> (10, 4, 7, 77));
    EXPECT_EQ (b.getStepRect (15), juce::Rectangle<int> (145, 4, 7, 77));
    EXPECT_EQ (b.controls (Braidmix::Axis::x).valueLabels[1].getBounds(), juce::Rectangle<int> (83, 103, 37, 30));
    EXPECT_EQ (b.controls (Braidmix::Axis::x).knobs[1].getBounds(), juce::Rectangle<int> (120, 103, 37, 30));
    EXPECT_EQ (b.controls (Braidmix::Axis::x).directionButton.getBounds(), juce::Rectangle<int> (6, 137, 73, 20));
    EXPECT_EQ (b.controls (Braidmix::Axis::y).randomButton.getBounds(), juce::Rectangle<int> (83, 137, 74, 20));
}

TEST_F (ChainFixture, DragAndReleaseFollowTheEditingRules)
{
    enum Action
    {
        drag,
        release
    };
    struct Case
    {
        const char* what;
        int mode;
        Action action;
        juce::Point<float> at;
        int step; // the step written, -1 for none
        float written; // its new value
        bool marksDirty; // the changed event is sent
    };
    const Case cases[] = {
        { "drag on the top edge writes 1", 1, drag, { barLeft (3) + 2.0f, barTop }, 3, 1.0f, true },
        { "drag at mid height", 1, drag, { barLeft (0) + 1.0f, barTop + 38.5f }, 0, 0.5f, true },
        { "drag on the left bar's right edge", 1, drag, { barRight (2), 40.0f }, 2, (81.0f - 40.0f) / barHeight, true },
        { "drag in a gap", 1, drag, { barRight (2) + 1.0f, 40.0f }, -1, 0.0f, true },
        { "drag below the bars", 1, drag, { barLeft (4) + 2.0f, 90.0f }, -1, 0.0f, false },
        { "drag left of the bars", 1, drag, { 2.0f, 40.0f }, -1, 0.0f, false },
        { "drag in Y mode writes Y", 2, drag, { barLeft (15) + 2.0f, 80.0f }, 15, 1.0f / barHeight, true },
        { "release inside a bar", 1, release, { barLeft (8) + 3.0f, 62.0f }, 8, (81.0f - 62.0f) / barHeight, true },
        { "release on a bar's right edge", 1, release, { barRight (8), 40.0f }, -1, 0.0f, true },
        { "release in a gap", 2, release, { barRight (8) + 1.0f, 40.0f }, -1, 0.0f, true },
        { "release outside", 1, release, { 80.0f, 120.0f }, -1, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& b = block (4);
        b.setViewMode (viewModeFromNumber (c.mode));
        Braidmix::EffectBlockTestAccess::steps (b, Braidmix::Axis::x).fill (0.5f);
        Braidmix::EffectBlockTestAccess::steps (b, Braidmix::Axis::y).fill (0.5f);
        controller.update(); // writes and clears the dirty bits of the previous case

        if (c.action == drag)
        {
            // A stroke of its own: the press writes what a drag at the same place writes.
            b.pointerDown (leftButton, c.at);
            b.pointerDrag (leftButton, c.at, c.at);
        }
        else
        {
            b.pointerUp (leftButton, c.at);
        }

        const auto& edited = c.mode == 1 ? b.steps (Braidmix::Axis::x) : b.steps (Braidmix::Axis::y);
        const auto& other = c.mode == 1 ? b.steps (Braidmix::Axis::y) : b.steps (Braidmix::Axis::x);
        for (int i = 0; i < 16; ++i)
        {
            if (i == c.step)
                EXPECT_NEAR (edited[(size_t) i], c.written, 1e-6f);
            else
                EXPECT_EQ (edited[(size_t) i], 0.5f) << "step " << i;
            EXPECT_EQ (other[(size_t) i], 0.5f);
        }
        EXPECT_EQ (c.mode == 1 ? controller.isStepsDirty (Braidmix::Axis::x, 4) : controller.isStepsDirty (Braidmix::Axis::y, 4), c.marksDirty);
        EXPECT_FALSE (c.mode == 1 ? controller.isStepsDirty (Braidmix::Axis::y, 4) : controller.isStepsDirty (Braidmix::Axis::x, 4));
    }
}

TEST_F (ChainFixture, DragAcrossTheBarsWritesEveryStepPassed)
{
    auto& b = block (0);
    b.setViewMode (ViewMode::xSequence);
    b.pointerDown (leftButton, { barLeft (0), 20.0f });
    for (float x = barLeft (0); x <= barRight (15); x += 1.0f)
        b.pointerDrag (leftButton, { x, 20.0f }, { x, 20.0f });

    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR (b.steps (Braidmix::Axis::x)[i], (81.0f - 20.0f) / barHeight, 1e-6f) << "step " << i;
    EXPECT_EQ (value ("x_ctl_0"), 0.0f);
}

// However fast the pointer moves, a stroke writes every bar between two of its events, the pressed
// one first, at the height of the straight line between them.
TEST_F (ChainFixture, FastStrokeWritesEveryStepItCrosses)
{
    struct Case
    {
        const char* what;
        std::vector<int> bars; // the bars under the press, each drag and the release
        float fromY, toY;
    };
    const Case cases[] = {
        { "right, events 3 bars apart", { 0, 3, 6, 7 }, 70.0f, 10.0f },
        { "left, pressed and left at once", { 7, 0, 0 }, 10.0f, 70.0f },
        { "one drag from the first to the last bar", { 0, 7, 7 }, 40.0f, 40.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& b = block (2);
        b.setViewMode (ViewMode::ySequence);
        Braidmix::EffectBlockTestAccess::steps (b, Braidmix::Axis::y).fill (0.0f);
        const auto last = c.bars.size() - 1;
        auto at = [&] (size_t k) {
            const auto y = c.fromY + (c.toY - c.fromY) * (float) k / (float) last;
            return juce::Point<float> (barLeft (c.bars[k]) + 3.0f, y);
        };

        b.pointerDown (leftButton, at (0));
        for (size_t k = 1; k < last; ++k)
            b.pointerDrag (leftButton, at (k), at (k));
        b.pointerUp (leftButton, at (last));

        // Steps 1 to 8 are set, each between the heights of the stroke's ends; the rest stay.
        const auto lowest = (81.0f - juce::jmax (c.fromY, c.toY)) / barHeight - 1e-4f;
        const auto highest = (81.0f - juce::jmin (c.fromY, c.toY)) / barHeight + 1e-4f;
        for (size_t i = 0; i < 16; ++i)
        {
            if (i < 8)
            {
                EXPECT_GE (b.steps (Braidmix::Axis::y)[i], lowest) << "step " << i;
                EXPECT_LE (b.steps (Braidmix::Axis::y)[i], highest) << "step " << i;
            }
            else
            {
                EXPECT_EQ (b.steps (Braidmix::Axis::y)[i], 0.0f) << "step " << i;
            }
        }
        EXPECT_TRUE (controller.isStepsDirty (Braidmix::Axis::y, 2));
        controller.update();
    }
}
