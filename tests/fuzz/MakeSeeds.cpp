// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus/<target>/) through the product's
// own writers: a few valid documents plus the damaged and odd ones a user's disk really holds.
//
//   braidmix_fuzz_seeds <corpus folder>

#include "FuzzSupport.h"
#include "core/PresetLibrary.h"
#include "core/StateDocument.h"

#include <iostream>

namespace
{
using namespace braidmix_test;

void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.createDirectory();
    if (! folder.getChildFile (name).replaceWithData (data, size))
    {
        std::cerr << "cannot write " << folder.getChildFile (name).getFullPathName() << "\n";
        std::exit (1);
    }
}

void write (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    write (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** Something other than the defaults everywhere: parameters, step rows, a map, view modes, a name. */
void makeStateInteresting (Braidmix::BraidmixAudioProcessor& p)
{
    for (int i = 0; i < 12; ++i)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[i * 5]))
            parameter->setValueNotifyingHost ((float) ((i * 7) % 11) / 10.0f);
    for (int slot = 0; slot < Braidmix::numSlots; ++slot)
        for (int step = 0; step < Braidmix::numStepsMax; ++step)
        {
            p.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) step, (float) ((step * 3 + slot) % 17) / 16.0f);
            p.setStepValue (Braidmix::Axis::y, (size_t) slot, (size_t) step, step % 2 == 0 ? 1.0f : 0.125f);
        }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    p.processBlock (buffer, midi);
    p.ccMapper().mapLastControllerTo (p.slotParameterIds (Braidmix::xControl)[0]);
    p.ccMapper().mapLastControllerTo (p.slotParameterIds (Braidmix::yControl)[3]);

    p.applyViewModes ({ 0, 1, 2, 0, 1, 2 });
    p.setPresetName ("Seed");
}

/** Text nested `levels` deep: the opening piece that many times, then the closing piece. Readers
    that recurse per level overflow their stack on such text; a seed of each kind keeps the fuzzer
    near the depth limit. */
juce::String nested (const juce::String& open, const juce::String& close, int levels)
{
    return juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels);
}

constexpr int deepLevels = 2000;

juce::MemoryBlock stateOf (Braidmix::BraidmixAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: braidmix_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    auto& p = processor();

    // Host state: the chunk getStateInformation writes, whole and cut short.
    {
        const auto folder = root.getChildFile ("host_state");
        const auto plain = stateOf (p);
        write (folder, "default.bin", plain.getData(), plain.getSize());
        makeStateInteresting (p);
        const auto full = stateOf (p);
        write (folder, "edited.bin", full.getData(), full.getSize());
        write (folder, "truncated.bin", full.getData(), full.getSize() / 2);
        write (folder, "header-only.bin", full.getData(), 8);
        const auto xmlText = p.createStateXml (true, true)->toString();
        write (folder, "bare-xml.bin", xmlText); // no binary header, as some hosts' own formats

        // The chunk's layout (copyXmlToBinary's): magic number, length, text, a terminating zero.
        const auto deepText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Braidmix_Saved_Data>"
                              + nested ("<Braidmix>", "</Braidmix>", deepLevels) + "</Braidmix_Saved_Data>";
        juce::MemoryOutputStream deep;
        deep.writeInt (0x21324356);
        deep.writeInt ((int) deepText.getNumBytesAsUTF8());
        deep << deepText;
        deep.writeByte (0);
        write (folder, "deep-xml.bin", deep.getData(), deep.getDataSize());

        auto deepRow = p.createStateXml (true, true);
        deepRow->getChildByName ("SequenceData")->setAttribute ("seq_0_0", nested ("[", "]", deepLevels));
        const auto deepRowState = [&deepRow] {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*deepRow, block);
            return block;
        }();
        write (folder, "deep-row.bin", deepRowState.getData(), deepRowState.getSize());
    }

    // Preset files: what "save preset" writes, and the damaged and partial files a folder collects.
    {
        const auto folder = root.getChildFile ("preset_file");
        write (folder, "edited.brxp", p.createStateXml (false, false)->toString());
        auto partial = p.createStateXml (false, false);
        partial->deleteAllChildElementsWithTagName ("Braidmix");
        write (folder, "steps-only.brxp", partial->toString());
        const auto text = p.createStateXml (false, false)->toString();
        write (folder, "truncated.brxp", text.substring (0, text.length() / 3));
        write (folder, "wrong-root.brxp", "<Something><Braidmix/></Something>");
        write (folder, "deep.brxp", "<Braidmix_Saved_Data>" + nested ("<a>", "</a>", deepLevels) + "</Braidmix_Saved_Data>");
        const auto factory = juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/Dubbed1.brxp");
        if (factory.existsAsFile())
            write (folder, "factory.brxp", factory.loadFileAsString());
    }

    // MIDI maps: what "save map" writes, empty, and not a map.
    {
        const auto folder = root.getChildFile ("midi_map");
        const auto mapFile = folder.getChildFile ("two-mappings.mpcc");
        folder.createDirectory();
        if (! p.ccMapper().saveMapFile (mapFile))
            return 1;
        write (folder, "empty-map.mpcc", "<Braidmix_MIDI_MAP/>");
        write (folder, "odd-values.mpcc",
               "<Braidmix_MIDI_MAP><x_ctl_0 cc=\"-1\"/><y_ctl_1 cc=\"300\"/><x_ctl_0 cc=\"7\"/><nothing cc=\"text\"/>"
               "</Braidmix_MIDI_MAP>");
        write (folder, "wrong-root.mpcc", "<Braidmix_Saved_Data/>");
        write (folder, "deep.mpcc", "<Braidmix_MIDI_MAP>" + nested ("<a>", "</a>", deepLevels) + "</Braidmix_MIDI_MAP>");
    }

    // Step rows and view modes: the arrays the state writes, and near misses.
    {
        const auto folder = root.getChildFile ("step_rows");
        std::array<float, Braidmix::numStepsMax> row {};
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (float) i / 15.0f;
        write (folder, "row.json", Braidmix::StateDocument::toJsonArray (row.data(), (int) row.size()));
        const int modes[] = { 0, 1, 2, 0, 1, 2 };
        write (folder, "modes.json", Braidmix::StateDocument::toJsonArray (modes, 6));
        write (folder, "short.json", "[0.5, 1]");
        write (folder, "long.json", "[1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0]");
        write (folder, "mixed.json", "[\"0.5\", true, null, [1], {\"a\": 2}, -3e2, 1e-9]");
        write (folder, "object.json", "{\"steps\": [1, 2]}");
        write (folder, "unclosed.json", "[0.25, 0.5,");
        write (folder, "deep.json", nested ("[", "]", deepLevels));
    }

    std::cout << "seeds written to " << root.getFullPathName() << std::endl;
    std::_Exit (0); // the processor is never deleted; skip JUCE's leak reports
}
