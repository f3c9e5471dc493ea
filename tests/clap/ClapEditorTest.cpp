// The gui extension: Braidmix's editor embedded in a host's X11 window, sized on the design ratio,
// with JUCE's message loop run from the host's timer and file-descriptor callbacks.

#include "ClapTestHost.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

using clap_test::TestHost;

namespace
{
// Both checks are needed: an unset or empty DISPLAY counts as no display, and JUCE's Desktop is
// only asked for a primary display once DISPLAY names one, since a missing primary display would
// leave the editor with nowhere to open.
bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0
           && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

std::pair<uint32_t, uint32_t> sizeOf (const TestHost& host)
{
    // Both start at zero and get_size's result is ignored, so a refused call reads as 0 by 0.
    uint32_t w = 0, h = 0;
    host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)->get_size (host.plugin, &w, &h);
    return { w, h };
}

std::pair<uint32_t, uint32_t> adjusted (const TestHost& host, uint32_t w, uint32_t h)
{
    // The proposed size goes in by pointer and the plug-in rewrites it in place; nothing is
    // resized, this only reports what the editor would accept.
    host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)->adjust_size (host.plugin, &w, &h);
    return { w, h };
}

/** Lets both message loops run: the host's (this program's JUCE) and the plug-in's, through the
    callbacks it registered with the host. */
void runBothLoops (TestHost& host, int rounds = 10)
{
    // Each round lets the host serve its timers and file descriptors once, then pumps this
    // process's JUCE messages, so work the plug-in posts during a round can be seen by the next.
    for (int i = 0; i < rounds; ++i)
    {
        host.runMainLoopOnce();
        braidmix_test::pumpMessages (5);
    }
}
} // namespace

#if JUCE_LINUX
TEST (ClapEditor, NeedsTheHostsMainLoopOnLinux)
{
    // The host is loaded with false here, and the test expects the X11 editor to be refused both
    // by the support query and by create itself.
    TestHost host (BRAIDMIX_CLAP_PATH, false);
    ASSERT_TRUE (host.loaded());
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    // Without timer-support or posix-fd-support nothing would run the editor's messages.
    EXPECT_FALSE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
}
#endif

TEST (ClapEditor, EmbedsInTheHostWindowAndKeepsItsShape)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display: run through CTest (Xvfb) or under xvfb-run";

    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    // Registration happens at load, before any editor exists: exactly one timer, and at least one
    // file descriptor.
    EXPECT_EQ (host.timers.size(), 1u) << "one timer drives JUCE's message loop";
    EXPECT_FALSE (host.fds.empty()) << "JUCE's message queue is served from the host's fd loop";

    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_NE (gui, nullptr);
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (host.plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);
    EXPECT_TRUE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_WAYLAND, false));

    ASSERT_TRUE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false)) << "one editor at a time";
    ASSERT_TRUE (gui->set_scale (host.plugin, 1.0));
    // At scale 1 the editor reports its design size, 980 by 600, which every later size is checked
    // against.
    EXPECT_EQ (sizeOf (host), std::make_pair (980u, 600u));
    EXPECT_TRUE (gui->can_resize (host.plugin));
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (host.plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    // Cross-multiplying compares the ratio without division, so any equivalent pair such as 49:30
    // also passes.
    EXPECT_EQ (hints.aspect_ratio_width * 600u, hints.aspect_ratio_height * 980u);

    // Any size offered becomes the largest 980:600 that fits, never below the editor's minimum.
    EXPECT_EQ (adjusted (host, 490, 1000), std::make_pair (490u, 300u));
    // Height limits here: 2000 by 600 fits 980 by 600 exactly. In the line above, width limits:
    // 490 is half of 980, giving 300.
    EXPECT_EQ (adjusted (host, 2000, 600), std::make_pair (980u, 600u));
    // 10 by 10 is below the minimum, so it is raised to 245 by 150, a quarter of the design size.
    EXPECT_EQ (adjusted (host, 10, 10), std::make_pair (245u, 150u));

    // A desktop JUCE component supplies a real X11 window; its native handle becomes the x11 id
    // the editor is parented to.
    juce::Component parent;
    parent.setSize (1600, 1000);
    parent.addToDesktop (0);
    parent.setVisible (true);
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = (unsigned long) (juce::pointer_sized_uint) parent.getWindowHandle();
    ASSERT_NE (window.x11, 0ul);

    ASSERT_TRUE (gui->set_parent (host.plugin, &window));
    ASSERT_TRUE (gui->show (host.plugin));
    runBothLoops (host);

    ASSERT_TRUE (gui->set_size (host.plugin, 1470, 900));
    EXPECT_EQ (sizeOf (host), std::make_pair (1470u, 900u));
    ASSERT_TRUE (gui->set_size (host.plugin, 1000, 1000)); // not the ratio: the editor keeps it
    // Width limits: 1000 times 600 over 980 is 612.24, rounded down to 612.
    EXPECT_EQ (sizeOf (host), std::make_pair (1000u, 612u));
    runBothLoops (host);

    // At twice the scale the same editor covers twice the pixels.
    ASSERT_TRUE (gui->set_scale (host.plugin, 2.0));
    // The logical 1000 by 612 is reported in physical pixels at scale 2, hence 2000 by 1224.
    EXPECT_EQ (sizeOf (host), std::make_pair (2000u, 1224u));
    EXPECT_EQ (adjusted (host, 980, 600), std::make_pair (980u, 600u));
    // The minimum 245 by 150 doubles to 490 by 300 at scale 2, while 980 by 600 already fits and
    // is returned unchanged.
    EXPECT_EQ (adjusted (host, 100, 100), std::make_pair (490u, 300u));
    EXPECT_FALSE (gui->set_scale (host.plugin, 0.0));

    // Loops run after each step so messages queued by hide, show and destroy are handled while the
    // host still exists; after destroy, get_size fails even with null outputs.
    ASSERT_TRUE (gui->hide (host.plugin));
    runBothLoops (host);
    ASSERT_TRUE (gui->show (host.plugin));
    runBothLoops (host);
    gui->destroy (host.plugin);
    runBothLoops (host);
    EXPECT_FALSE (gui->get_size (host.plugin, nullptr, nullptr));

    // An editor can be opened again after it was closed.
    ASSERT_TRUE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_parent (host.plugin, &window));
    runBothLoops (host, 3);
    gui->destroy (host.plugin);

    // The plug-in leaves nothing registered with the host.
    host.destroyPlugin();
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());
}

TEST (ClapEditor, RandomizerTriggerReachesTheHostAsGestures)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display: run through CTest (Xvfb) or under xvfb-run";

    // Controller 85 through process; the editor's randomizer, run by the host's main loop, moves
    // parameters as gestures; the plug-in asks for a flush and the host hears begin, value, end.
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto* gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    ASSERT_TRUE (gui->create (host.plugin, CLAP_WINDOW_API_X11, false));
    juce::Component parent;
    parent.setSize (1000, 620);
    parent.addToDesktop (0);
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = (unsigned long) (juce::pointer_sized_uint) parent.getWindowHandle();
    ASSERT_TRUE (gui->set_parent (host.plugin, &window));
    // The editor is parented before activation so the randomizer can run while processing starts.
    ASSERT_TRUE (host.activate (48000.0, 256));
    runBothLoops (host);

    // The same zeroed buffers serve as input and output; only the MIDI matters.
    std::vector<float> l (256), r (256);
    const float* inputs[] = { l.data(), r.data() };
    float* outputs[] = { l.data(), r.data() };
    // Controller 85 on channel 1 (status 0xB0) arrives in two separate blocks, first at 0 and then
    // at 127.
    for (const uint8_t value : { 0, 127 })
    {
        clap_test::EventList in, out;
        in.addMidi (0, 0xB0, 85, value);
        host.process (inputs, outputs, 256, in, out, nullptr);
    }

    // At most 200 single rounds; the loop ends as soon as the plug-in has asked for a flush.
    for (int i = 0; i < 200 && host.flushRequests == 0; ++i)
        runBothLoops (host, 1);
    ASSERT_GT (host.flushRequests, 0) << "the plug-in's own edits were not announced";

    clap_test::EventList none, out;
    // An empty input list means the flush only collects what the plug-in has queued for the host.
    host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (host.plugin, none.input(), out.output());
    std::map<clap_id, std::vector<uint16_t>> perParameter;
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Value and gesture events both carry param_id, so each is read through the struct its
        // type names.
        const auto id = out[i].type == CLAP_EVENT_PARAM_VALUE
                            ? reinterpret_cast<const clap_event_param_value_t&> (out[i]).param_id
                            : reinterpret_cast<const clap_event_param_gesture_t&> (out[i]).param_id;
        perParameter[id].push_back (out[i].type);
    }
    ASSERT_FALSE (perParameter.empty());
    // Every parameter touched must show exactly one begin, one value and one end, in that order.
    const std::vector<uint16_t> gesture { CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE,
                                          CLAP_EVENT_PARAM_GESTURE_END };
    for (const auto& [id, types] : perParameter)
        EXPECT_EQ (types, gesture) << "parameter id " << id;

    gui->destroy (host.plugin);
}
