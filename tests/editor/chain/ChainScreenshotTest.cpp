// The full editor with a few factory presets, one slot in each view mode and a drag hovering over
// a block, rendered headless and kept as PNGs for a person to look at. The pixels that carry a
// rule (hover frame, bar colours beyond the length) are checked too.

#include "editor/ChainTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "editor/BraidmixAudioProcessorEditor.h"

using namespace braidmix_test;

namespace
{
juce::File factoryPreset (const juce::String& name)
{
    return juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets").getChildFile (name + ".brxp");
}

} // namespace

TEST (ChainScreenshots, PresetsViewModesAndDragHover)
{
    juce::SharedResourcePointer<Braidmix::EffectCatalogue> catalogue;
    juce::SharedResourcePointer<Braidmix::ColourPalette> palette;

    for (const auto* name : { "Wobble Bass", "Vowel Talker", "Wide Ping Pong" })
    {
        SCOPED_TRACE (name);
        const auto preset = factoryPreset (name);
        ASSERT_TRUE (preset.existsAsFile());

        Braidmix::BraidmixAudioProcessor processor;
        processor.loadPresetFile (preset);
        std::unique_ptr<Braidmix::BraidmixAudioProcessorEditor> editor (
            dynamic_cast<Braidmix::BraidmixAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        auto& main = editor->getMainComponent();
        auto& chain = parts (main).chainView;
        main.timerCallback();

        // Slot 2 (index 1): X sequence of length 8 playing step 2; slot 3: Y sequence;
        // slot 4: pad with the X sequence on (ring and glow away from the dot); slot 5: a tile of
        // type 17 hovering over it.
        setParameter (processor, "x_seq_active_1", 1.0f);
        setParameter (processor, "x_seq_steps_1", 8.0f);
        setParameter (processor, "x_seq_active_3", 1.0f);
        setParameter (processor, "x_ctl_3", 0.2f);
        setParameter (processor, "y_ctl_3", 0.7f);
        for (size_t i = 0; i < 16; ++i)
        {
            processor.setStepValue (Braidmix::Axis::x, 1, i, 0.3f + 0.04f * (float) i);
            processor.setStepValue (Braidmix::Axis::x, 3, i, 0.8f);
        }
        Braidmix::ProcessorTestAccess::markSequenceDataChanged (processor);
        Braidmix::ProcessorTestAccess::currentSteps (processor, Braidmix::Axis::x)[1].store (2);
        Braidmix::ProcessorTestAccess::currentSteps (processor, Braidmix::Axis::x)[3].store (0);
        clickButton (*chain.metas[1]->tabButtons[1]);
        clickButton (*chain.metas[2]->tabButtons[2]);

        const auto& tile = *parts (main).picker.tiles[3][2];
        ASSERT_EQ (tile.getTypeIndex(), 17);
        chain.blocks[4]->itemDragEnter ({ juce::var (17), const_cast<Braidmix::EffectMiniature*> (&tile), { 40, 40 } });
        main.timerCallback();

        const auto fileName = juce::String (name).replaceCharacter (' ', '_');
        const auto full = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        saveScreenshot (full, "chain_" + fileName + ".png");
        saveScreenshot (chain.createComponentSnapshot (chain.getLocalBounds(), true, 2.0f), "chain_" + fileName + "_2x.png");

        const auto chainTop = chain.getY();
        auto pixel = [&] (int x, int y) { return full.getPixelAt (x, chainTop + y); };
        EXPECT_EQ (pixel (4 * 163 + 3, 3), catalogue->colourOf (17)) << "hover frame in the tile's colour";
        EXPECT_EQ (pixel (3, 3), palette->colour (Braidmix::PaletteColour::panel)) << "frame of a block without a drag";

        const auto accent = chain.blocks[1]->accent();
        EXPECT_EQ (pixel (163 + 12, 79), accent) << "bar 0, within the length";
        EXPECT_EQ (pixel (163 + 10 + 9 * 8 + 2, 79), palette->colour (Braidmix::PaletteColour::stepOff)) << "bar 8, beyond the length";
        EXPECT_EQ (pixel (163 + 10 + 9 * 1 + 2, 79), accent.withMultipliedBrightness (0.5f)) << "bar 1, dimmed";

        chain.blocks[4]->itemDragExit ({ juce::var (17), nullptr, { 0, 0 } });
        const auto after = chain.createComponentSnapshot (chain.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (after.getPixelAt (4 * 163 + 3, 3), palette->colour (Braidmix::PaletteColour::panel)) << "frame restored after the drag left";
    }
}
