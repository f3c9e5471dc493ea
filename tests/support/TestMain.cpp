// Test entry point for the suites that need JUCE: a message manager for parameters, timers and
// components, and a temporary home so nothing touches the real user's folders.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if BRAIDMIX_TESTS_NEED_DISPLAY
#include <juce_gui_basics/juce_gui_basics.h>
#endif

#if defined(JucePlugin_Name) // the program links the plug-in's core library
#include "FactoryLibraryRecord.h"
#endif

#if BRAIDMIX_TESTS_OPEN_THE_EDITOR
#include "editor/EditorFactory.h"
#endif

#include <cstdlib>
#include <iostream>
#include <unistd.h>

#if BRAIDMIX_TESTS_NEED_DISPLAY && JUCE_LINUX
namespace
{
/** JUCE's popup menus and file dialogs crash without an X display. */
bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0
           && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace
#endif

int main (int argc, char** argv)
{
    // One home per process: CTest starts test programs in parallel, often within the same
    // millisecond, and two of them sharing a preset folder see each other's files.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("braidmix-test-home-" + juce::String ((int) getpid()) + "-"
                                         + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;

#if defined(JucePlugin_Name)
    // A new instance seeds the factory library and starts on "Dubbed1". The tests start from a
    // user who has the library recorded and its files removed: instances start at the defaults,
    // and each test puts the presets it needs in place. The seeding tests make homes of their own.
    braidmix_test::recordFactoryLibraryAsSeeded();
#endif

#if BRAIDMIX_TESTS_OPEN_THE_EDITOR
    // As the plug-in's entry does: a processor's window is the editor.
    Braidmix::useBraidmixEditor();
#endif

    testing::InitGoogleTest (&argc, argv);

#if BRAIDMIX_TESTS_NEED_DISPLAY && JUCE_LINUX
    // CTest starts these tests with a display (with-display.sh); started any other way without one,
    // they skip, in words CTest also reads as a skip.
    if (! GTEST_FLAG_GET (list_tests) && ! hasDisplay())
    {
        std::cout << "[  SKIPPED ] no X display: the editor tests need one. Set DISPLAY, run them through "
                     "CTest (which starts Xvfb when it is installed), or under xvfb-run."
                  << std::endl;
        home.deleteRecursively();
        return 0;
    }
#endif

    const auto result = RUN_ALL_TESTS();

    home.deleteRecursively();
    return result;
}
