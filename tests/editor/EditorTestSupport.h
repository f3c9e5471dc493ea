#pragma once

#include "core/PreferencesFile.h"
#include "core/PresetLibrary.h"
#include "editor/BraidmixAudioProcessorEditor.h"
#include "support/FactoryLibraryRecord.h"
#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace Braidmix
{
/** The editor's parts as a test reaches them, to drive a view or read what it shows; no caller
    of the editor may. */
struct MainComponentTestAccess
{
    explicit MainComponentTestAccess (MainComponent& m)
        : picker (m.picker), chainView (m.chainView), header (m.header), footer (m.footer), chainController (m.chainController), presetsController (m.presetsController), randomizerController (m.randomizerController), configMenuController (m.configMenuController), history (m.history), keyboard (m.keyboard), accessibility (m.accessibility), focusRing (m.focusRing)
    {
    }

    EffectPickerView& picker;
    EffectChainView& chainView;
    HeaderView& header;
    FooterView& footer;
    EffectChainController& chainController;
    PresetsController& presetsController;
    RandomizerController& randomizerController;
    ConfigMenuController& configMenuController;
    EditHistory& history;
    EditorKeyboard& keyboard;
    EditorAccessibility& accessibility;
    FocusRing& focusRing;
};
} // namespace Braidmix

namespace braidmix_test
{

inline Braidmix::MainComponentTestAccess parts (Braidmix::MainComponent& main)
{
    return Braidmix::MainComponentTestAccess (main);
}

/** Starts every test with an empty preset folder in the temporary home and preferences that hold
    only the record of the seeded factory library (so instances start at the defaults). */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (inTemporaryHome())
            << "tests must run in the temporary home";
        clearUserFiles();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        clearUserFiles();
    }

    static void clearUserFiles()
    {
        Braidmix::PreferencesFile::location().deleteFile();
        Braidmix::PresetLibrary::presetFolder().deleteRecursively();
        recordFactoryLibraryAsSeeded();
    }

    static std::unique_ptr<Braidmix::BraidmixAudioProcessorEditor> openEditor (Braidmix::BraidmixAudioProcessor& p)
    {
        return std::unique_ptr<Braidmix::BraidmixAudioProcessorEditor> (
            dynamic_cast<Braidmix::BraidmixAudioProcessorEditor*> (p.createEditor()));
    }

    /** A preset file holding the processor's current state under the given name. */
    static void writePreset (Braidmix::BraidmixAudioProcessor& p, const juce::String& name)
    {
        const auto previous = p.presetName();
        ASSERT_TRUE (p.savePreset (name));
        p.setPresetName (previous);
    }
};

} // namespace braidmix_test

namespace braidmix_test
{
/** Writes a picture into the build's screenshot folder (kept as a test artefact) as a PNG. */
inline void saveScreenshot (const juce::Image& image, const juce::String& name)
{
    const juce::File dir (BRAIDMIX_SCREENSHOT_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}

/** A mouse event on a component, as the main pointer would deliver it there. */
inline juce::MouseEvent mouseEventOn (
    juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods, int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, position, now, numberOfClicks, false);
}
} // namespace braidmix_test
