#pragma once

#include "core/PresetLibrary.h"
#include "support/FactoryLibraryRecord.h"
#include "support/ProcessorFixture.h"

namespace braidmix_test
{

/** Every test starts and ends with an empty preset folder in the temporary home, whose user has
    the factory library recorded as seeded: new instances start at the defaults. */
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                         .getFullPathName()
                         .contains ("braidmix-test-home"))
            << "tests must run in the temporary home";
        clear();
        recordFactoryLibraryAsSeeded();
    }
    void TearDown() override { clear(); }

    static void clear() { Braidmix::PresetLibrary::presetFolder().deleteRecursively(); }

    /** A preset written by the product's own savePreset, after setup has shaped the state. */
    template <typename Setup>
    static juce::File writePreset (const juce::String& name, Setup&& setup)
    {
        Braidmix::BraidmixAudioProcessor p;
        setup (p);
        EXPECT_TRUE (p.savePreset (name));
        return Braidmix::PresetLibrary::presetFileFor (name);
    }

    /** The same, moved into the MIDI preset folder. */
    template <typename Setup>
    static void writeMidiPreset (const juce::String& name, Setup&& setup)
    {
        const auto file = writePreset (name, setup);
        Braidmix::PresetLibrary::midiPresetFolder().createDirectory();
        ASSERT_TRUE (file.moveFileTo (Braidmix::PresetLibrary::midiPresetFolder().getChildFile (file.getFileName())));
    }

    static float valueOf (Braidmix::BraidmixAudioProcessor& p, const juce::String& id)
    {
        return p.parameterState().getRawParameterValue (id)->load();
    }
};

inline void sendMidi (Braidmix::BraidmixAudioProcessor& p, const juce::MidiBuffer& midi, int n = 64)
{
    juce::AudioBuffer<float> buffer (2, n);
    buffer.clear();
    auto copy = midi;
    p.processBlock (buffer, copy);
}

} // namespace braidmix_test
