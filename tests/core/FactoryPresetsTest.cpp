/*
 * Checks the shipped preset library, the .brxp files at the top of the source tree's presets
 * folder and of its MIDI subfolder, from four sides: which effect types and sequencers it covers,
 * that a load followed by the processor's own save gives back every byte, that each preset renders
 * finite and audible audio, and that opening at the stored levels differs from the older
 * glide-from-defaults start only during the glide. Each file is loaded into a fresh processor, so
 * no state carries over from one preset to the next.
 */
#include "support/PresetTestSupport.h"
#include "support/NoiseSource.h"

#include "effects/EffectTable.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using Braidmix::BraidmixAudioProcessor;
using Braidmix::PresetLibrary;

namespace
{
/** The library as shipped in the source tree. */
juce::File factoryFolder()
{
    // Resolves against BRAIDMIX_SOURCE_DIR, so the files under test are the ones in the source
    // tree.
    return juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets");
}

juce::Array<juce::File> factoryFiles()
{
    // The false argument makes the search non-recursive: only this folder and the MIDI folder
    // added below are scanned, so a preset in any other subfolder escapes every test here.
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
    // ASSERT rather than EXPECT stops the test when the folder is not where it is looked for,
    // printing the path, instead of failing on the counts below.
    ASSERT_TRUE (factoryFolder().getChildFile ("Dubbed1.brxp").existsAsFile()) << factoryFolder().getFullPathName();
    EXPECT_GE (PresetLibrary::listPresetNames (factoryFolder()).size(), 25);
    EXPECT_GE (PresetLibrary::listPresetNames (factoryFolder().getChildFile ("MIDI")).size(), 4);

    // Gathers the effect type of each slot that is not bypassed (bypass below 0.5) across all
    // presets; a type that only sits in bypassed slots does not count as covered.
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
            // Counts slots, not presets: the bool adds 0 or 1, and a slot counts when either its X
            // or its Y sequencer is active.
            withSequence += valueOf (p, "x_seq_active_" + slot) > 0.5f || valueOf (p, "y_seq_active_" + slot) > 0.5f;
        }
    }
    // Types 1 to 23 must each appear somewhere; a set holds a key at most once, so a count of 1
    // means present. Index 0 of the table is not required.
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
        // Saves under the same name; the comparison reads whatever file presetFileFor names for
        // it, so equal text means the load and save change no byte of the stored document.
        ASSERT_TRUE (p.savePreset (file.getFileNameWithoutExtension()));
        EXPECT_EQ (p.presetFileFor (file.getFileNameWithoutExtension()).loadFileAsString(), file.loadFileAsString())
            << file.getFileName();
    }
}

// Two bars of drums and a bass line through each preset at 120 BPM: the output must be finite,
// audible and not far above full scale.
TEST_F (FactoryPresets, EveryPresetRendersSaneAudio)
{
    // 22050 samples per beat at 44.1 kHz is 120 BPM; two bars of four beats give 176400 samples, 4
    // s of input.
    constexpr double sr = 44100.0;
    constexpr int block = 512, bars = 2, samplesPerBeat = 22050;
    const int total = bars * 4 * samplesPerBeat;
    braidmix_test::NoiseSource random (7);
    juce::AudioBuffer<float> source (2, total);
    for (int i = 0; i < total; ++i)
    {
        const auto inBeat = i % samplesPerBeat;
        // Each beat opens with a noise burst that decays with a time constant of 2000 samples,
        // about 45 ms.
        const auto hit = std::exp (-(float) inBeat / 2000.0f) * random.nextFloat (1.0f);
        // A 55 Hz sine; the right channel gets it inverted and at 0.8, so the two channels differ.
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
        // Only whole blocks run: 176400 / 512 leaves 344 blocks, and the last 272 samples of the
        // source are not processed.
        for (int start = 0; start + block <= total; start += block)
        {
            juce::AudioBuffer<float> b (2, block);
            for (int c = 0; c < 2; ++c)
                b.copyFrom (c, 0, source, c, start, block);
            juce::MidiBuffer midi;
            p.processBlock (b, midi);
            // Moves the play head by one block so that anything following the host position sees
            // time advance.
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
        // Detaches the play head before the local head goes out of scope, so the processor is not
        // left holding a pointer to it.
        p.setPlayHead (nullptr);

        // RMS over both channels together, hence the factor 2 on the sample count.
        const auto rms = std::sqrt (energy / (2.0 * total));
        EXPECT_TRUE (finite) << file.getFileName();
        // 4.0 is about 12 dB above full scale: some overshoot is allowed, a runaway is not.
        EXPECT_LT (peak, 4.0f) << file.getFileName();
        EXPECT_GT (rms, 0.01) << file.getFileName();
    }
}

// A preset opens at its own levels; past the 60 ms in which the levels used to glide from 0 dB and
// fully wet, it sounds as it always did: bit for bit where the input gain is 0 dB (the levels sit
// after the chain), and within the filters' fading memory of the louder start where it is not.
TEST_F (FactoryPresets, OpenAtTheirLevelsAndSoundAsBeforeOnceTheOldGlideIsOver)
{
    constexpr double sr = 48000.0;
    constexpr int block = 480, total = 24000;
    // floor(48000 * 0.06) = 2880 samples, the 60 ms glide; total is 24000 samples, 50 blocks of
    // 480.
    const auto glideLength = (int) std::floor (sr * 0.06);
    const juce::StringArray levelIds { "Input_Amp", "Output_Amp", "Dry_Wet" };

    const auto playsARandomSequence = [] (const juce::File& file) {
        BraidmixAudioProcessor p;
        p.loadPresetFile (file);
        for (int slot = 0; slot < Braidmix::numSlots; ++slot)
            for (const auto* axis : { "x", "y" })
            {
                const auto id = [&] (const char* kind) { return juce::String (axis) + "_seq_" + kind + "_" + juce::String (slot); };
                if (valueOf (p, id ("active")) > 0.5f && valueOf (p, id ("direction")) == 2.0f)
                    return true;
            }
        return false;
    };

    // Renders 0.5 s of a fixed two-sine input and returns channel 0 with the preset's input gain
    // in dB.
    const auto render = [&] (const juce::File& file, bool glideFromDefaults) {
        BraidmixAudioProcessor p;
        p.loadPresetFile (file);
        braidmix_test::FakePlayHead head;
        p.setPlayHead (&head);
        juce::MidiBuffer midi;
        if (glideFromDefaults)
        {
            // How every instance started before: an empty block at 0 dB and fully wet, then the
            // preset's levels to glide to.
            std::vector<float> levels;
            for (const auto& id : levelIds)
            {
                // The preset's own level is kept before the parameter is reset to its default, so
                // it can be set again after the empty block.
                levels.push_back (valueOf (p, id));
                auto* parameter = p.parameterState().getParameter (id);
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
            }
            p.prepareToPlay (sr, block);
            // A zero-length block advances no audio but lets the processor take the default levels
            // as its starting point, so the levels set right after glide from there.
            juce::AudioBuffer<float> empty (2, 0);
            p.processBlock (empty, midi);
            for (int k = 0; k < levelIds.size(); ++k)
                braidmix_test::setParameter (p, levelIds[k], levels[(size_t) k]);
        }
        else
        {
            p.prepareToPlay (sr, block);
        }

        std::vector<float> out;
        for (int start = 0; start < total; start += block)
        {
            auto b = braidmix_test::makeBuffer (block, [start] (int c, int i) {
                const auto t = (float) (start + i);
                // Deterministic input, so both renders see identical samples; the per-channel
                // phase offset c keeps the channels apart.
                return 0.4f * std::sin (0.02f * t + (float) c) + 0.2f * std::sin (0.31f * t);
            });
            p.processBlock (b, midi);
            head.timeInSamples += block;
            out.insert (out.end(), b.getReadPointer (0), b.getReadPointer (0) + block);
        }
        p.setPlayHead (nullptr);
        return std::make_pair (out, valueOf (p, "Input_Amp"));
    };

    for (const auto& file : factoryFiles())
    {
        // A sequence in random order draws other steps in every instance: nothing to compare.
        if (playsARandomSequence (file))
            continue;
        const auto [opened, inputGainDb] = render (file, false);
        const auto glided = render (file, true).first;
        float worstAfterGlide = 0.0f, worstLater = 0.0f;
        // Differences are compared only from sample 2880 on, after the glide; worstLater covers
        // the second half, from sample 12000.
        for (size_t i = (size_t) glideLength; i < opened.size(); ++i)
        {
            const auto d = std::abs (opened[i] - glided[i]);
            worstAfterGlide = std::max (worstAfterGlide, d);
            if (i >= (size_t) total / 2)
                worstLater = std::max (worstLater, d);
        }
        // At exactly 0 dB of input gain the output must match bit for bit; otherwise the filters
        // still carry a trace of the louder start, so only differences below 1e-5 are allowed, and
        // only from 0.25 s on.
        if (inputGainDb == 0.0f)
            EXPECT_EQ (worstAfterGlide, 0.0f) << file.getFileName();
        else
            EXPECT_LT (worstLater, 1.0e-5f) << file.getFileName();
    }
}
