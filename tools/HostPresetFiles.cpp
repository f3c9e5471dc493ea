/*
 * Turns each preset of the factory library into the files that hosts' preset browsers read. For
 * each preset, hostStateOf loads it into a throwaway processor and takes that processor's state as
 * bytes. vstPresetOf wraps those bytes into a ".vstpreset", and the same bytes, base64-encoded,
 * become the LV2 state string in presets.ttl. writeHostPresets runs the loop: it writes each
 * ".vstpreset" as it goes and builds both Turtle texts in memory, writing them only after the last
 * preset. pluginUri and lv2StateKey tie every LV2 entry to the plug-in's URI.
 */
#include "HostPresetFiles.h"

#include "core/BraidmixAudioProcessor.h"
#include "core/PresetLibrary.h"

namespace Braidmix::tools
{

juce::MemoryBlock hostStateOf (const FactoryLibrary::File& preset)
{
    // A fresh processor per call, so no earlier preset's settings reach this state. If the text
    // does not parse, debug builds stop at the assertion and release builds return the state of a
    // processor that loaded nothing.
    BraidmixAudioProcessor processor;
    const auto xml = PresetLibrary::parseDocument (preset.text());
    jassert (xml != nullptr);
    if (xml != nullptr)
        processor.loadPresetDocument (*xml);

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*processor.createStateXml (false, true), state);
    return state;
}

juce::String vst3ComponentClassId()
{
    // The component's four 32-bit words as the wrapper declares them: two fixed ones, then the
    // manufacturer and plug-in codes.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, (juce::uint32) JucePlugin_ManufacturerCode,
                                   (juce::uint32) JucePlugin_PluginCode };
    juce::String id;
    // Each word becomes exactly eight uppercase hexadecimal digits with its leading zeros kept, so
    // four words give the 32 characters the header reserves; a word of 0x1A, say, becomes
    // 0000001A.
    for (const auto w : words)
        id << juce::String::toHexString ((juce::int64) w).paddedLeft ('0', 8).toUpperCase();
    return id;
}

juce::MemoryBlock vstPresetOf (const juce::MemoryBlock& componentState)
{
    // Little-endian throughout: a 48-byte header ("VST3", version 1, the class ID, where the chunk
    // list starts), the chunks' data, then the chunk list ("List", the count, each chunk's ID,
    // offset and size).
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write (vst3ComponentClassId().toRawUTF8(), 32);
    // The state's bytes begin right after the 48-byte header, and the chunk list right after them.
    // For a 1000-byte state the list sits at 1048, its one "Comp" entry says offset 48 and size
    // 1000, and the file ends at 1076.
    out.writeInt64 (headerSize + (juce::int64) componentState.getSize());
    out.write (componentState.getData(), componentState.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 ((juce::int64) componentState.getSize());
    return out.getMemoryBlock();
}

namespace
{
    const juce::String pluginUri (JucePlugin_LV2URI);

    /** The key under which the plug-in's LV2 side stores and reads its whole state (base64 text). */
    juce::String lv2StateKey() { return pluginUri + ":StateString"; }

    juce::String lv2PresetUri (const FactoryLibrary::File& preset)
    {
        // Letters, digits and "_" only: jalv's "preset" command reads no other characters.
        juce::String fragment;
        // Any other character, including every non-ASCII letter, becomes "_": "Warm Pad 2!" gives
        // the fragment "Warm_Pad_2_".
        for (const auto c : preset.presetName())
            fragment << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : juce::String ("_"));
        return pluginUri + "/presets#" + fragment;
    }

    juce::String turtleString (const juce::String& text)
    {
        // Backslashes are escaped before quotes; in the other order the backslashes added for the
        // quotes would be doubled again.
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    bool writeText (const juce::File& file, const juce::String& text)
    {
        // False when either the folder cannot be made or the file cannot be written.
        return file.getParentDirectory().createDirectory() && file.replaceWithText (text, false, false, "\n");
    }
} // namespace

int writeHostPresets (const juce::File& folder)
{
    const auto vst3 = folder.getChildFile ("vst3");
    // The old folder is removed first, so a preset dropped from the library leaves no ".vstpreset"
    // behind.
    vst3.deleteRecursively();
    if (! vst3.createDirectory())
        return -1;

    juce::String presets, manifest;
    presets << "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
               "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
               "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
               "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
               "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
               "\n"
               "<"
            << lv2StateKey() << ">\n"
                                "\ta rdf:Property ;\n"
                                "\trdfs:label \"Braidmix state\" ;\n"
                                "\trdfs:comment \"The whole state of a Braidmix instance, as base64 text.\" .\n";

    int written = 0;
    // The first failing write returns -1 at once, so the files written before it stay on disk, and
    // no LV2 file is written in that case.
    for (const auto& preset : FactoryLibrary::files())
    {
        // One state serves both formats, so a VST3 host and an LV2 host load identical bytes for
        // the same preset.
        const auto state = hostStateOf (preset);
        const auto bytes = vstPresetOf (state);
        if (! vst3.getChildFile (preset.presetName() + ".vstpreset").replaceWithData (bytes.getData(), bytes.getSize()))
            return -1;

        const auto uri = "<" + lv2PresetUri (preset) + ">";
        presets << "\n"
                << uri << "\n"
                << "\ta pset:Preset ;\n"
                << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                << "\trdfs:label " << turtleString (preset.presetName()) << " ;\n"
                << "\tstate:state [\n"
                << "\t\t<" << lv2StateKey() << "> " << turtleString (state.toBase64Encoding()) << "\n"
                << "\t] .\n";
        // The manifest text declares no prefixes, so its entries spell out full URIs;
        // "presets.ttl" is relative, resolved against the manifest's own location.
        manifest << "\n"
                 << uri << "\n"
                 << "\ta <http://lv2plug.in/ns/ext/presets#Preset> ;\n"
                 << "\t<http://lv2plug.in/ns/lv2core#appliesTo> <" << pluginUri << "> ;\n"
                 << "\t<http://www.w3.org/2000/01/rdf-schema#seeAlso> <presets.ttl> .\n";
        ++written;
    }

    const auto lv2 = folder.getChildFile ("lv2");
    // The LV2 folder is not cleared first; both files are replaced whole.
    if (! writeText (lv2.getChildFile ("presets.ttl"), presets)
        || ! writeText (lv2.getChildFile ("manifest-presets.ttl"), manifest))
        return -1;
    return written;
}

} // namespace Braidmix::tools
