// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would.

#include "Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    return braidmix_test::loadVst3Bundle (sampleRate, blockSize);
}
} // namespace

TEST (Vst3Hosting, BundleDescribesItself)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BRAIDMIX_VST3_PATH);
    ASSERT_EQ (found.size(), 1) << BRAIDMIX_VST3_PATH;
    EXPECT_EQ (found[0]->name, juce::String ("Braidmix"));
    EXPECT_EQ (found[0]->manufacturerName, juce::String ("Quorvane"));
    EXPECT_EQ (found[0]->version, juce::String (BRAIDMIX_VERSION));
    EXPECT_FALSE (found[0]->isInstrument);
    EXPECT_EQ (found[0]->numInputChannels, 2);
    EXPECT_EQ (found[0]->numOutputChannels, 2);
}

TEST (Vst3Hosting, HostSeesParametersBusesAndAudioPasses)
{
    auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // Beyond the plug-in's own 75, the VST3 binding adds the host's bypass switch and, because the
    // plug-in takes MIDI, the hidden proxies through which VST3 hosts deliver controllers.
    ASSERT_GE (params.size(), 75);
    juce::StringArray extras;
    for (int i = 75; i < params.size(); ++i)
        if (! params[i]->getName (100).startsWith ("MIDI CC "))
            extras.add (params[i]->getName (100));
    EXPECT_LE (extras.size(), 1) << extras.joinIntoString (", ");
    EXPECT_EQ (params[0]->getName (100), juce::String ("FX 1 X"));
    EXPECT_EQ (params[74]->getName (100), juce::String ("Dry/Wet"));

    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (plugin->acceptsMidi());

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    double energy = 0.0;
    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) (block * 256 + i)));
        plugin->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
                energy += buffer.getSample (c, i) * buffer.getSample (c, i);
            }
    }
    EXPECT_GT (energy, 100.0); // a THRU chain passes the sine through
    plugin->releaseResources();
}
