// The one path from a control (the editor's, a MIDI controller, a reset) to the host: what a host hears for each way of setting a value.

#include "support/HostLog.h"
#include "support/ProcessorFixture.h"
#include "core/ParameterGesture.h"

using namespace braidmix_test;
using Braidmix::ParameterGesture;

namespace
{
struct ParameterGestureTest : ::testing::Test
{
    Braidmix::BraidmixAudioProcessor processor;
    juce::RangedAudioParameter& x = *processor.parameterState().getParameter ("x_ctl_0");
    HostLog log { processor };
};
} // namespace

// A value the parameter already holds: the plain forms still tell the host (a key press is a
// move, even at the end of the range), the "if changed" forms tell it nothing, so a pad held
// still adds no points to the automation.
TEST_F (ParameterGestureTest, TheHostHearsBeginValuesEndOrNothing)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::RangedAudioParameter&, float)> change;
        float to;
        std::vector<juce::String> heard;
    };
    const auto same = x.getValue(), other = same + 0.25f;
    const Case cases[] = {
        { "one go", [] (auto& p, float v) { ParameterGesture::setAsOne (p, v); }, same, { "begin x_ctl_0", "set x_ctl_0", "end x_ctl_0" } },
        { "one go if changed, unchanged", [] (auto& p, float v) { ParameterGesture::setAsOneIfChanged (p, v); }, same, {} },
        { "one go if changed", [] (auto& p, float v) { ParameterGesture::setAsOneIfChanged (p, v); }, other, { "begin x_ctl_0", "set x_ctl_0", "end x_ctl_0" } },
        { "held still", [] (auto& p, float v) {
             ParameterGesture gesture (p);
             gesture.begin();
             gesture.setIfChanged (v);
             gesture.setIfChanged (v);
             gesture.end();
         },
          same,
          { "begin x_ctl_0", "end x_ctl_0" } },
        { "dragged", [] (auto& p, float v) {
             ParameterGesture gesture (p);
             gesture.begin();
             EXPECT_TRUE (gesture.isActive());
             gesture.setIfChanged (v);
             gesture.setIfChanged (v);
             gesture.end();
             EXPECT_FALSE (gesture.isActive());
         },
          other,
          { "begin x_ctl_0", "set x_ctl_0", "end x_ctl_0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        x.setValueNotifyingHost (same);
        log.events.clear();
        c.change (x, c.to);
        EXPECT_EQ (log.events, c.heard);
        EXPECT_FLOAT_EQ (x.getValue(), c.to);
    }
}
