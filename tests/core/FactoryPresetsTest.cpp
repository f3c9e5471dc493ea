#include "PresetTestSupport.h"

#include "effects/EffectTable.h"

#include <set>

using Braidmix::BraidmixAudioProcessor;
using Braidmix::PresetLibrary;

namespace
{
/** The library as shipped in the source tree. */
juce::File factoryFolder()
{
    return juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets");
}

juce::Array<juce::File> factoryFiles()
{
    auto files = factoryFolder().findChildFiles (juce::File::findFiles, false, "*.brxp");
    files.addArray (factoryFolder().getChildFile ("MIDI").findChildFiles (juce::File::findFiles, false, "*.brxp"));
    return files;
}

class FactoryPresets : public braidmix_test::PresetFolderTest
{
};
} // namespace

TEST_F (FactoryPresets, LibraryCoversEveryEffectSequencesAndTempoEffects)
{
    ASSERT_TRUE (factoryFolder().getChildFile ("Dubbed1.brxp").existsAsFile()) << factoryFolder().getFullPathName();
    EXPECT_GE (PresetLibrary::listPresetNames (factoryFolder()).size(), 25);
    EXPECT_GE (PresetLibrary::listPresetNames (factoryFolder().getChildFile ("MIDI")).size(), 4);

    std::set<int> types;
    int withSequence = 0;
    for (const auto& file : factoryFiles())
    {
        BraidmixAudioProcessor p;
        p.loadPresetFile (file);
        EXPECT_EQ (p.presetName(), file.getFileNameWithoutExtension()) << "the stored name is the list name";
        for (int s = 0; s < 6; ++s)
        {
            const auto slot = juce::String (s);
            if (valueOf (p, "bypass_" + slot) < 0.5f)
                types.insert ((int) valueOf (p, "fx_type_ctl_" + slot));
            withSequence += valueOf (p, "x_seq_active_" + slot) > 0.5f || valueOf (p, "y_seq_active_" + slot) > 0.5f;
        }
    }
    for (int t = 1; t < 24; ++t)
        EXPECT_EQ (types.count (t), 1u) << Braidmix::effectTable[(size_t) t].displayName << " is in no preset";
    EXPECT_GE (withSequence, 5);
}

// Every file is exactly what the plug-in's own savePreset writes for its state: nothing hand-made
// that the plug-in would read differently.
TEST_F (FactoryPresets, FilesAreTheProductsOwnOutput)
{
    for (const auto& file : factoryFiles())
    {
        BraidmixAudioProcessor p;
        p.loadPresetFile (file);
        ASSERT_TRUE (p.savePreset (file.getFileNameWithoutExtension()));
        EXPECT_EQ (p.presetFileFor (file.getFileNameWithoutExtension()).loadFileAsString(), file.loadFileAsString())
            << file.getFileName();
    }
}

// Two bars of drums and a bass line through each preset at 120 BPM: the output must be finite,
// audible and not far above full scale.
TEST_F (FactoryPresets, EveryPresetRendersSaneAudio)
{
    constexpr double sr = 44100.0;
    constexpr int block = 512, bars = 2, samplesPerBeat = 22050;
    const int total = bars * 4 * samplesPerBeat;
    juce::Random random (7);
    juce::AudioBuffer<float> source (2, total);
    for (int i = 0; i < total; ++i)
    {
        const auto inBeat = i % samplesPerBeat;
        const auto hit = std::exp (-(float) inBeat / 2000.0f) * (random.nextFloat() * 2.0f - 1.0f);
        const auto bass = 0.3f * std::sin (juce::MathConstants<float>::twoPi * 55.0f * (float) i / (float) sr);
        source.setSample (0, i, 0.5f * hit + bass);
        source.setSample (1, i, 0.5f * hit - bass * 0.8f);
    }

    for (const auto& file : factoryFiles())
    {
        BraidmixAudioProcessor p;
        p.prepareToPlay (sr, block);
        p.loadPresetFile (file);
        braidmix_test::FakePlayHead head;
        p.setPlayHead (&head);

        float peak = 0.0f;
        double energy = 0.0;
        bool finite = true;
        for (int start = 0; start + block <= total; start += block)
        {
            juce::AudioBuffer<float> b (2, block);
            for (int c = 0; c < 2; ++c)
                b.copyFrom (c, 0, source, c, start, block);
            juce::MidiBuffer midi;
            p.processBlock (b, midi);
            head.timeInSamples += block;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const auto v = b.getSample (c, i);
                    finite = finite && std::isfinite (v);
                    peak = std::max (peak, std::abs (v));
                    energy += (double) v * v;
                }
        }
        p.setPlayHead (nullptr);

        const auto rms = std::sqrt (energy / (2.0 * total));
        EXPECT_TRUE (finite) << file.getFileName();
        EXPECT_LT (peak, 4.0f) << file.getFileName();
        EXPECT_GT (rms, 0.01) << file.getFileName();
    }
}
