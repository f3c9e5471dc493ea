// An open editor with nothing changing draws nothing; a change (a playing step, a pad drag) redraws
// only the block it is in, at once.
// A see-through probe laid over the whole content is painted with every area that is redrawn.

#include "ChainTestSupport.h"
#include "EditorTestSupport.h"

using namespace Braidmix;
using namespace braidmix_test;

namespace
{
struct PaintProbe final : juce::Component
{
    PaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        area = area.getUnion (g.getClipBounds());
    }

    int paints = 0;
    juce::Rectangle<int> area;
};
} // namespace

TEST_F (EditorTest, AnIdleEditorRepaintsNothingAndAPlayingStepOnlyItsBlock)
{
    BraidmixAudioProcessor p;
    setParameter (p, "x_seq_active_2", 1.0f);
    auto editor = openEditor (p);
    auto& main = editor->getMainComponent();
    editor->addToDesktop (0);
    editor->setVisible (true);

    PaintProbe probe;
    main.addAndMakeVisible (probe);
    probe.setBounds (main.getLocalBounds());

    auto ticks = [&] (int n) {
        for (int i = 0; i < n; ++i)
        {
            main.timerCallback();
            pumpMessages (30); // deferred repaints are drawn at the display's next frame
        }
    };

    ticks (3); // the first picture
    probe.paints = 0;
    probe.area = {};
    ticks (5);
    EXPECT_EQ (probe.paints, 0) << "redrawn while nothing changed: " << probe.area.toString();

    Braidmix::ProcessorTestAccess::currentSteps (p, Axis::x)[2].store (5);
    ticks (1);
    EXPECT_GT (probe.paints, 0);
    const auto block = main.getLocalArea (parts (main).chainView.blocks[2].get(), parts (main).chainView.blocks[2]->getLocalBounds());
    EXPECT_TRUE (block.contains (probe.area)) << probe.area.toString() << " outside " << block.toString();

    // A pad drag is drawn at the display's next frame, without waiting for the editor's timer.
    auto& pad = *parts (main).chainView.blocks[0];
    const auto padArea = main.getLocalArea (&pad, pad.getLocalBounds());
    for (const auto& position : { juce::Point<float> (40.0f, 40.0f), juce::Point<float> (90.0f, 120.0f) })
    {
        probe.paints = 0;
        probe.area = {};
        if (position.x < 50.0f)
            pad.pointerDown (leftButton, position);
        else
            pad.pointerDrag (leftButton, position, position);
        pumpMessages (30);
        EXPECT_GT (probe.paints, 0);
        // (The preset name may gain its "*" at the same time.)
        EXPECT_TRUE (probe.area.contains (padArea)) << probe.area.toString();
    }
    pad.pointerUp (leftButton, { 90.0f, 120.0f });
}

TEST_F (EditorTest, OnScreenTheDisplaysFramesPaceTheRefreshWithoutATimerOfItsOwn)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    auto& main = editor->getMainComponent();
    editor->addToDesktop (0);
    editor->setVisible (true);

    pumpMessages (200);
    ASSERT_TRUE (main.isPacedByFrames()) << "no frames arrived from the window";

    // A playing step reaches the block within a couple of refresh periods, with nothing but the
    // message loop running.
    setParameter (p, "x_seq_active_1", 1.0f);
    Braidmix::ProcessorTestAccess::currentSteps (p, Axis::x)[1].store (7);
    pumpMessages (4 * MainComponent::timerPeriodMs);
    EXPECT_EQ (parts (main).chainView.blocks[1]->playStep (Braidmix::Axis::x), 7);

    // Off the screen no frames come: the timer paces the refresh again within its check period.
    editor->removeFromDesktop();
    pumpMessages (MainComponent::frameWatchPeriodMs + 300);
    EXPECT_FALSE (main.isPacedByFrames());
    Braidmix::ProcessorTestAccess::currentSteps (p, Axis::x)[1].store (3);
    pumpMessages (4 * MainComponent::timerPeriodMs);
    EXPECT_EQ (parts (main).chainView.blocks[1]->playStep (Braidmix::Axis::x), 3);
}
