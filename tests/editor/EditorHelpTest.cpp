// What the editor tells a player: help on every control through one tooltip window that scales
// with the editor.

#include "EditorTestSupport.h"
#include "editor/EffectMiniature.h"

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
    EXPECT_EQ (main.header.saveButton->getTooltip(), "Save the current sound as a preset");
    EXPECT_EQ (main.picker.tiles[0][0]->getTooltip(), "Drag onto a slot; right-click for a description");
}
