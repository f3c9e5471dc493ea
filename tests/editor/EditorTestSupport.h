#pragma once

#include "core/PreferencesFile.h"
#include "core/PresetLibrary.h"
#include "editor/BraidmixAudioProcessorEditor.h"
#include "support/MessagePump.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace braidmix_test
{

/** Starts every test with no preferences file and an empty preset folder in the temporary home. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                         .getFullPathName()
                         .contains ("braidmix-test-home"))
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
    }

    static std::unique_ptr<Braidmix::BraidmixAudioProcessorEditor> openEditor (Braidmix::BraidmixAudioProcessor& p)
    {
        return std::unique_ptr<Braidmix::BraidmixAudioProcessorEditor> (
            dynamic_cast<Braidmix::BraidmixAudioProcessorEditor*> (p.createEditor()));
    }

    /** A preset file holding the processor's current state under the given name. */
    static void writePreset (Braidmix::BraidmixAudioProcessor& p, const juce::String& name)
    {
        const auto previous = p.presetName.get();
        ASSERT_TRUE (p.savePreset (name));
        p.presetName = previous;
    }
};

} // namespace braidmix_test
