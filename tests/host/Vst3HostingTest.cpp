// Loads the built VST3 bundle through JUCE's own VST3 hosting, as a host would.

#include "Vst3Bundle.h"
#include "support/AllocationCounter.h"
#include "support/NoiseSource.h"
#include "support/ThruAtLevels.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <limits>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    return braidmix_test::loadVst3Bundle (sampleRate, blockSize);
}

/** The host's transport, playing at 120 BPM from wherever the test puts it. */
struct MovingPlayHead final : juce::AudioPlayHead
{
    long long timeInSamples = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds ((double) timeInSamples / 48000.0);
        info.setPpqPosition ((double) timeInSamples / 48000.0 * 2.0);
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

/** Blocks of 512 from sample `start`: a loud tone and noise, or silence; the output, channel after channel. */
std::vector<float> render (juce::AudioPluginInstance& plugin, MovingPlayHead& head, long long start, int blocks,
                           bool silent)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        const auto first = start + b * 512LL;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto noise = braidmix_test::noiseAt (c, first + i);
                buffer.setSample (c, i, silent ? 0.0f : 0.5f * std::sin ((float) (first + i) * 0.013f) + 0.3f * noise);
            }
        head.timeInSamples = first;
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 512);
    }
    return out;
}

/** What a VST3 host calls when it stops and restarts processing (a track switched off and on). */
void setProcessing (juce::AudioPluginInstance& plugin, bool processing)
{
    auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin.getPlatformSpecificData());
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor), Steinberg::kResultOk);
    EXPECT_EQ (processor->setProcessing (processing), Steinberg::kResultTrue);
    processor->release();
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

TEST (Vst3Hosting, ProcessingStoppedAndStartedPlaysAsAFreshInstance)
{
    braidmix_test::startNewInstancesAtDefaults();
    auto played = loadPlugin (48000.0, 512);
    auto fresh = loadPlugin (48000.0, 512);
    ASSERT_NE (played, nullptr);
    ASSERT_NE (fresh, nullptr);

    const auto initial = braidmix_test::vst3ComponentState (*played);
    auto document = juce::AudioProcessor::getXmlFromBinary (initial.getData(), (int) initial.getSize());
    ASSERT_NE (document, nullptr);
    braidmix_test::setUpEchoingChain (*document);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*document, state);

    MovingPlayHead playedHead, freshHead;
    using Instance = std::pair<juce::AudioPluginInstance*, MovingPlayHead*>;
    for (const auto& [plugin, head] : { Instance { played.get(), &playedHead }, Instance { fresh.get(), &freshHead } })
    {
        braidmix_test::setVst3ComponentState (*plugin, state.getData(), state.getSize());
        plugin->setPlayHead (head);
        plugin->prepareToPlay (48000.0, 512);
    }

    render (*played, playedHead, 0, 40, false);
    const auto echoes = render (*played, playedHead, 40 * 512, 4, true);
    ASSERT_GT (*std::max_element (echoes.begin(), echoes.end()), 1.0e-3f) << "the chain rings on";
    EXPECT_GT (played->getTailLengthSeconds(), 1.0);

    {
        braidmix_test::ScopedAllocationCount allocations;
        setProcessing (*played, false);
        EXPECT_EQ (allocations.count(), 0u);
    }
    setProcessing (*played, true);

    EXPECT_EQ (render (*played, playedHead, 44 * 512, 30, false), render (*fresh, freshHead, 44 * 512, 30, false));
    for (auto* plugin : { played.get(), fresh.get() })
    {
        plugin->releaseResources();
        plugin->setPlayHead (nullptr);
    }
}

// A session saved with the output far down opens at its levels: its first block is as quiet as
// the rest, not 60 ms of 0 dB and fully wet gliding down.
TEST (Vst3Hosting, SessionOpensAtItsSavedLevels)
{
    braidmix_test::startNewInstancesAtDefaults();
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto initial = braidmix_test::vst3ComponentState (*plugin);
    auto document = juce::AudioProcessor::getXmlFromBinary (initial.getData(), (int) initial.getSize());
    ASSERT_NE (document, nullptr);
    const auto levels = braidmix_test::quietLevels;
    braidmix_test::setParameterInDocument (*document, "Input_Amp", levels.inputDb);
    braidmix_test::setParameterInDocument (*document, "Output_Amp", levels.outputDb);
    braidmix_test::setParameterInDocument (*document, "Dry_Wet", levels.mixPercent);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*document, state);
    braidmix_test::setVst3ComponentState (*plugin, state.getData(), state.getSize());

    MovingPlayHead head;
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (48000.0, 512);
    const auto out = render (*plugin, head, 0, 8, false);

    // The same input through the THRU chain at the saved levels, channel after channel.
    std::vector<float> expected;
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float> input;
        for (long long i = 0; i < 8 * 512; ++i)
        {
            const auto noise = braidmix_test::noiseAt (c, i);
            input.push_back (0.5f * std::sin ((float) i * 0.013f) + 0.3f * noise);
        }
        const auto channel = braidmix_test::thruAtLevels (input, levels, 48000.0);
        expected.insert (expected.end(), channel.begin(), channel.end());
    }
    // render() interleaves blocks: put the expectation in the same order.
    std::vector<float> blocked;
    for (int b = 0; b < 8; ++b)
        for (int c = 0; c < 2; ++c)
            blocked.insert (blocked.end(), expected.begin() + c * 8 * 512 + b * 512,
                            expected.begin() + c * 8 * 512 + (b + 1) * 512);
    EXPECT_LT (braidmix_test::worstDifference (out, blocked), 1.0e-6f);

    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}

TEST (Vst3Hosting, ProgramChangesToFactoryMidiPresetsAllocateNothing)
{
    loadPlugin (48000.0, 512).reset(); // the home's first instance seeds it
    const auto folder = braidmix_test::midiPresetFolderWithFactoryPresets();
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    // JUCE's VST3 wrapper copies a channel map in every block (one small allocation outside the
    // plug-in's code): a block without MIDI is the baseline that a program change must not add to.
    juce::AudioBuffer<float> buffer (2, 512);
    const auto allocationsOfBlock = [&] (const juce::MidiBuffer& midi) {
        auto events = midi;
        buffer.clear();
        braidmix_test::ScopedAllocationCount allocations;
        plugin->processBlock (buffer, events);
        return allocations.count();
    };
    // Between two presets, so that every block moves parameters and tells the host of them.
    for (int block = 0; block < 6; ++block)
    {
        juce::MidiBuffer change;
        change.addEvent (juce::MidiMessage::programChange (1, block % 2 == 0 ? 1 : 3), 7);
        const auto baseline = allocationsOfBlock ({});
        const auto withChange = allocationsOfBlock (change);
        if (block > 0) // the first block's first touches
            EXPECT_EQ (withChange, baseline) << "block " << block;
    }

    const auto state = braidmix_test::vst3ComponentState (*plugin);
    const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (document, nullptr);
    const auto* metadata = document->getChildByName ("Metadata");
    ASSERT_NE (metadata, nullptr);
    EXPECT_EQ (metadata->getStringAttribute ("Preset_Name"), "04 Big Space");
    plugin->releaseResources();
    plugin.reset();
    folder.deleteRecursively();
}

TEST (Vst3Hosting, HostReadsTheTailIncludingAnEndlessOne)
{
    braidmix_test::startNewInstancesAtDefaults();
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    // A THRU chain still has the output's DC blocker ringing down for a moment.
    EXPECT_GT (plugin->getTailLengthSeconds(), 0.01);
    EXPECT_LT (plugin->getTailLengthSeconds(), 0.2);

    // METALIZER with Y at the top feeds back at 1: an endless tail (the binding's kInfiniteTail).
    plugin->getParameters()[2]->setValue (3.0f / 23.0f);
    plugin->getParameters()[1]->setValue (1.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi); // the binding hands the values over with a block
    EXPECT_EQ (plugin->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    plugin->releaseResources();
}
