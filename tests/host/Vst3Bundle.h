#pragma once

// The built VST3 bundle, loaded through JUCE's own VST3 hosting as a host would load it.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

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

} // namespace braidmix_test
