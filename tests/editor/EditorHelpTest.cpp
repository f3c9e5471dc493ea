// What the editor tells a player: help on every control through one tooltip window that scales
// with the editor.

#include "editor/picker/EffectMiniature.h"
#include "EditorTestSupport.h"

#include <functional>
#include <typeinfo>

using namespace Braidmix;
using braidmix_test::EditorTest;

namespace
{
/** Buttons, knobs, pads and tiles: what a player clicks, drags or turns. */
bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<EffectBlockComponent*> (&c) != nullptr || dynamic_cast<EffectMiniature*> (&c) != nullptr;
}
} // namespace

TEST_F (EditorTest, EveryControlHasATooltipShownByOneScaledWindow)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);

    editor->getTooltipWindow(); // as when the pointer enters the editor

    int controls = 0, tooltipWindows = 0;
    juce::StringArray missing;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c) {
        if (dynamic_cast<juce::TooltipWindow*> (&c) != nullptr)
            ++tooltipWindows;

        if (isControl (c))
        {
            ++controls;
            auto* client = dynamic_cast<juce::TooltipClient*> (&c);
            if (client == nullptr || client->getTooltip().trim().isEmpty())
                missing.add (c.getName() + " (" + typeid (c).name() + ") in " + c.getParentComponent()->getName() + typeid (*c.getParentComponent()).name());
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (*editor);

    // 24 tiles, 6 blocks with 3 tabs, 3 toggles and 2 x (2 knobs + 2 buttons), 10 randomizer buttons,
    // 3 footer knobs and 5 header buttons, at the least.
    EXPECT_GE (controls, 24 + 6 * (1 + 6 + 8) + 10 + 3 + 5);
    EXPECT_TRUE (missing.isEmpty()) << missing.joinIntoString ("\n");
    EXPECT_EQ (tooltipWindows, 1);

    // The tooltip window lives inside the scaled content, so a tip grows with the window.
    auto& main = editor->getMainComponent();
    EXPECT_EQ (editor->getTooltipWindow().getParentComponent(), &main);
    EXPECT_EQ (braidmix_test::parts (main).header.saveButton->getTooltip(), "Save the current sound as a preset");
    EXPECT_EQ (braidmix_test::parts (main).picker.tiles[0][0]->getTooltip(), "Drag onto a slot; right-click for a description");
}

// The direction button's tip is its own (the button is what lies under the pointer there) and
// names the direction it plays now and the next one a click gives.
TEST_F (EditorTest, DirectionTooltipFollowsTheDirection)
{
    BraidmixAudioProcessor p;
    auto editor = openEditor (p);
    auto& main = editor->getMainComponent();
    const char* const expected[] = { "Play direction: forward; click for backward",
                                     "Play direction: backward; click for random",
                                     "Play direction: random; click for forward" };
    for (const auto axis : bothAxes)
    {
        braidmix_test::parts (main).chainController.setViewMode (3, sequenceViewOf (axis));
        auto& button = braidmix_test::parts (main).chainView.blocks[3]->controls (axis).directionButton;
        for (int direction = 0; direction < 3; ++direction)
        {
            SCOPED_TRACE (juce::String (axisLetter (axis)) + " " + juce::String (direction));
            braidmix_test::setParameter (p, p.parameterIds (axis).sequenceDirection[3], (float) direction);
            main.timerCallback();
            ASSERT_TRUE (button.isVisible());
            const auto centre = main.getLocalPoint (&button, button.getLocalBounds().getCentre());
            ASSERT_EQ (main.getComponentAt (centre), &button);
            EXPECT_EQ (button.getTooltip(), expected[direction]);
        }

        // A click moves to the next direction, and the tip with it.
        button.triggerClick();
        braidmix_test::pumpMessages (20);
        main.timerCallback();
        EXPECT_EQ (button.getTooltip(), expected[0]);
    }
}
