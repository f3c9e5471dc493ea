// Hosts open and close the editor whenever the musician likes, while audio keeps running: the
// editor's timers, the level display, the randomizer trigger and program changes that wait for the
// editor all meet the audio thread here.

#include "EditorTestSupport.h"
#include "support/HostAudioThread.h"

using Braidmix::BraidmixAudioProcessor;

namespace
{
class EditorWhileProcessing : public braidmix_test::EditorTest
{
};
} // namespace

TEST_F (EditorWhileProcessing, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    // Program changes arriving while the editor is open wait for its timer, which loads these.
    Braidmix::PresetLibrary::midiPresetFolder().createDirectory();
    for (int i = 0; i < 3; ++i)
    {
        BraidmixAudioProcessor source;
        braidmix_test::setParameter (source, "fx_type_ctl_" + juce::String (i), (float) (5 * i + 4));
        braidmix_test::setParameter (source, "y_seq_active_" + juce::String (i), 1.0f);
        writePreset (source, "Midi" + juce::String (i));
        ASSERT_TRUE (Braidmix::PresetLibrary::presetFileFor ("Midi" + juce::String (i))
                         .moveFileTo (Braidmix::PresetLibrary::midiPresetFolder().getChildFile (
                             "Midi" + juce::String (i) + Braidmix::PresetLibrary::fileExtension)));
    }

    BraidmixAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    {
        braidmix_test::HostAudioThread audio (p, 256);

        for (int i = 0; i < 12; ++i)
        {
            // As a host does it: through createEditorIfNeeded, which registers the active editor.
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            ASSERT_EQ (p.getActiveEditor(), editor.get());

            editor->addToDesktop (0);
            editor->setVisible (true);
            audio.waitForBlocks (4);
            braidmix_test::pumpMessages (i % 3 == 0 ? 120 : 10); // long enough now and then for the timers

            editor.reset();
            EXPECT_EQ (p.getActiveEditor(), nullptr);
            braidmix_test::pumpMessages();
            audio.waitForBlocks (2);
        }

        EXPECT_GE (audio.blocksProcessed(), 12 * 6);
        EXPECT_EQ (audio.nonFiniteBlocks(), 0);
    }

    // The processor is still whole: one more editor opens on it and audio comes out finite.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto buffer = braidmix_test::makeBuffer (256, [] (int, int i) { return 0.5f * std::sin (0.02f * (float) i); });
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
}
