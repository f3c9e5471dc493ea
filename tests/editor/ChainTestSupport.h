#pragma once

#include "editor/chain/EffectChainController.h"
#include "editor/chain/EffectChainView.h"
#include "support/HostLog.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace juce
{
// The Linux message loop's single-step function; with modal loops off it is the only way to run
// posted messages (async change messages, async updaters) from inside a test.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace Braidmix
{
/** What a test reaches inside a block that no caller may: steps shown but not yet written, as a
    stroke leaves them before the chain's next update. */
struct EffectBlockTestAccess
{
    static StepValues& steps (EffectBlockComponent& block, Axis axis) { return block.stepRow.rows[axis]; }
};
} // namespace Braidmix

namespace braidmix_test
{

inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** A click's synchronous callback to the button's listeners, as a mouse click delivers it.
    A toggle button flips its state as a click would; any other button keeps it. */
inline void clickButton (juce::Button& button)
{
    const auto wasOn = button.getToggleState();
    button.setToggleState (! wasOn, juce::sendNotificationSync);
    if (! button.getClickingTogglesState())
        button.setToggleState (wasOn, juce::dontSendNotification);
}

/** A processor with a chain view at the design size and its controller. */
struct ChainFixture : public ::testing::Test
{
    ChainFixture() { view.setSize (980, 238); }

    Braidmix::EffectBlockComponent& block (int slot) { return *view.blocks[(size_t) slot]; }
    Braidmix::EffectBlockMetaComponent& meta (int slot) { return *view.metas[(size_t) slot]; }

    float value (const juce::String& id) { return processor.parameterState().getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float v) { setParameter (processor, id, v); }

    Braidmix::BraidmixAudioProcessor processor;
    Braidmix::EffectChainView view;
    Braidmix::EffectChainController controller { view, processor };
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlLeftButton {
    juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier
};

} // namespace braidmix_test
