#pragma once

// The built VST3 bundle, loaded through JUCE's own VST3 hosting as a host would load it.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace braidmix_test
{

/** An instance of the built bundle (BRAIDMIX_VST3_PATH), or nothing when it does not load; a
    loading error fails the test that asked. */
inline std::unique_ptr<juce::AudioPluginInstance> loadVst3Bundle (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BRAIDMIX_VST3_PATH);
    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

/** New instances in the test's home start at the parameters' defaults. A user's first instance
    seeds the factory library and starts on "Dubbed1": one instance is made and gone first, and the
    start-up preset it wrote is taken away again. */
inline void startNewInstancesAtDefaults()
{
    loadVst3Bundle (44100.0, 512).reset();
    juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane/Presets/Braidmix/Dubbed1.brxp")
        .deleteFile();
}

/** Sets a parameter's value in a state document, in the parameter's own units. */
inline void setParameterInDocument (juce::XmlElement& document, const juce::String& id, float value)
{
    auto* parameters = document.getChildByName ("Braidmix");
    ASSERT_NE (parameters, nullptr);
    for (auto* p : parameters->getChildIterator())
        if (p->getStringAttribute ("id") == id)
            p->setAttribute ("value", value);
}

/** A chain that keeps sounding and remembers where it is: BOT DELAY with its X sequence running,
    PING-PONG with its Y sequence running, then VERB. */
inline void setUpEchoingChain (juce::XmlElement& document)
{
    const std::pair<const char*, float> settings[] = {
        { "fx_type_ctl_0", 13.0f },
        { "y_ctl_0", 0.5f },
        { "x_seq_active_0", 1.0f },
        { "x_seq_steps_0", 4.0f },
        { "fx_type_ctl_1", 2.0f },
        { "x_ctl_1", 0.3f },
        { "y_seq_active_1", 1.0f },
        { "fx_type_ctl_2", 15.0f },
        { "x_ctl_2", 0.6f },
        { "y_ctl_2", 0.7f },
    };
    for (const auto& [id, value] : settings)
        setParameterInDocument (document, id, value);
    if (auto* sequence = document.getChildByName ("SequenceData"))
    {
        sequence->setAttribute ("seq_0_0", "[0.2,0.3,0.4,0.5,0.2,0.3,0.4,0.5,0.2,0.3,0.4,0.5,0.2,0.3,0.4,0.5]");
        sequence->setAttribute ("seq_1_1", "[0.1,0.4,0.7,0.1,0.4,0.7,0.1,0.4,0.7,0.1,0.4,0.7,0.1,0.4,0.7,0.1]");
    }
}

/** The bytes a VST3 component keeps (the plug-in's own state), from JUCE's wrapper of the hosted state. */
inline juce::MemoryBlock vst3ComponentState (juce::AudioPluginInstance& vst3)
{
    juce::MemoryBlock hosted;
    vst3.getStateInformation (hosted);
    juce::MemoryBlock component;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize()))
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

/** Gives the component these state bytes, wrapped as JUCE's hosting wraps them. */
inline void setVst3ComponentState (juce::AudioPluginInstance& vst3, const void* data, size_t size)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());
    juce::MemoryBlock hosted;
    juce::AudioProcessor::copyXmlToBinary (state, hosted);
    vst3.setStateInformation (hosted.getData(), (int) hosted.getSize());
}

/** The test home's MIDI preset folder, where program changes find their presets. */
inline juce::File midiPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane/Presets/Braidmix/MIDI");
}

/** The test home's MIDI preset folder, holding exactly the factory MIDI presets (as every user's
    does once a first instance has seeded it). Run one instance in the home first: its seeding
    would otherwise add to the folder later. */
inline juce::File midiPresetFolderWithFactoryPresets()
{
    const auto folder = midiPresetFolder();
    folder.deleteRecursively();
    folder.createDirectory();
    for (const auto& preset : juce::File (BRAIDMIX_SOURCE_DIR)
                                  .getChildFile ("presets/MIDI")
                                  .findChildFiles (juce::File::findFiles, false, "*.brxp"))
        preset.copyFileTo (folder.getChildFile (preset.getFileName()));
    return folder;
}

} // namespace braidmix_test
