#pragma once

#include "core/PresetLibrary.h"
#include "support/FactoryLibraryRecord.h"
#include "support/ProcessorFixture.h"
#include "support/TemporaryHome.h"

namespace braidmix_test
{

/** Every test starts and ends with an empty preset folder in the temporary home, whose user has
    the factory library recorded as seeded: new instances start at the defaults. */
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (inTemporaryHome())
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

/** A preset folder with MIDI presets in it, and the blocks that show what a program change did. */
class ProgramChangePresets : public PresetFolderTest
{
protected:
    static juce::MidiBuffer programChanges (std::initializer_list<int> programs)
    {
        juce::MidiBuffer midi;
        int t = 0;
        for (auto program : programs)
            midi.addEvent (juce::MidiMessage::programChange (1 + t % 16, program), t), ++t;
        return midi;
    }

    /** Three MIDI presets told apart by x_ctl_0 and their names. */
    static void writeThreeMidiPresets()
    {
        const std::pair<const char*, float> presets[] = { { "m10", 0.3f }, { "m2", 0.2f }, { "M1", 0.1f } };
        for (const auto& [name, x] : presets)
            writeMidiPreset (name, [x = x] (Braidmix::BraidmixAudioProcessor& p) {
                braidmix_test::setParameter (p, "x_ctl_0", x);
                p.setStepValue (Braidmix::Axis::y, 5, 15, x);
            });
    }

    /** Output level of a block of silence: what is left ringing in the effects. */
    static float tailLevel (Braidmix::BraidmixAudioProcessor& p, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> b (2, 512);
        b.clear();
        auto m = midi;
        p.processBlock (b, m);
        return b.getMagnitude (0, 512);
    }

    static void ring (Braidmix::BraidmixAudioProcessor& p)
    {
        juce::AudioBuffer<float> b (2, 512);
        b.clear();
        b.setSample (0, 0, 1.0f);
        b.setSample (1, 0, 1.0f);
        juce::MidiBuffer m;
        p.processBlock (b, m);
        for (int i = 0; i < 4; ++i)
            tailLevel (p);
    }

    static void longReverb (Braidmix::BraidmixAudioProcessor& p)
    {
        braidmix_test::setParameter (p, "fx_type_ctl_0", 15.0f);
        braidmix_test::setParameter (p, "x_ctl_0", 0.95f);
        braidmix_test::setParameter (p, "y_ctl_0", 1.0f);
    }
};

} // namespace braidmix_test
