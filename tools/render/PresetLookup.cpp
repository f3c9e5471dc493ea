#include "PresetLookup.h"

#include "OutputFile.h"

#include "core/NestingLimit.h"
#include "core/PresetLibrary.h"

#include <algorithm>
#include <vector>

namespace Braidmix::tools
{

namespace
{
    juce::File executableFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    }

    /** Where shipped files live: in share/braidmix beside bin/ (Linux), in the program's own folder
    (the Windows installer's layout), or in the source tree of a build. */
    juce::Array<juce::File> sharedFolders()
    {
        return { executableFolder().getSiblingFile ("share").getChildFile ("braidmix"),
                 executableFolder(),
                 juce::File (BRAIDMIX_SOURCE_DIR) };
    }

    /** Preset folders in the order a name is looked up: the user's, then the MIDI folder. The
        processor has given them the factory library by the time a name is looked up. */
    juce::Array<juce::File> presetFolders()
    {
        return { PresetLibrary::presetFolder(), PresetLibrary::midiPresetFolder() };
    }

    /** Edit distance between two names, ignoring case. */
    int distanceBetween (const juce::String& a, const juce::String& b)
    {
        const auto x = a.toLowerCase(), y = b.toLowerCase();
        std::vector<int> row ((size_t) y.length() + 1);
        for (size_t j = 0; j < row.size(); ++j)
            row[j] = (int) j;
        for (int i = 1; i <= x.length(); ++i)
        {
            auto diagonal = row[0];
            row[0] = i;
            for (int j = 1; j <= y.length(); ++j)
            {
                const auto above = row[(size_t) j];
                row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
                diagonal = above;
            }
        }
        return row.back();
    }
} // namespace

juce::File findDemoLoop()
{
    for (const auto& folder : sharedFolders())
        for (const auto& candidate : { folder.getChildFile ("demo-loop.wav"), folder.getChildFile ("resources/demo/demo-loop.wav") })
            if (candidate.existsAsFile())
                return candidate;
    throw ToolError ("the demo loop was not found; give an input file");
}

juce::File findPreset (const juce::String& nameOrPath)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (nameOrPath.endsWithIgnoreCase (PresetLibrary::fileExtension) || nameOrPath.containsAnyOf ("/\\"))
    {
        const auto file = cwd.getChildFile (nameOrPath);
        if (! file.existsAsFile())
            throw ToolError ("preset file not found: " + file.getFullPathName());
        return file;
    }

    // The exact name first, in folder order; then the same name in any case.
    const auto folders = presetFolders();
    for (const auto& folder : folders)
        if (const auto file = folder.getChildFile (nameOrPath + PresetLibrary::fileExtension); file.existsAsFile())
            return file;
    juce::StringArray known;
    for (const auto& folder : folders)
        for (const auto& name : PresetLibrary::listPresetNames (folder))
        {
            if (name.equalsIgnoreCase (nameOrPath))
                return folder.getChildFile (name + PresetLibrary::fileExtension);
            known.addIfNotAlreadyThere (name);
        }

    // The nearest names: those that contain what was typed, then the fewest edits away.
    std::vector<std::pair<int, juce::String>> ranked;
    for (const auto& name : known)
    {
        const auto contains = name.containsIgnoreCase (nameOrPath) || nameOrPath.containsIgnoreCase (name);
        const auto distance = contains ? 0 : distanceBetween (name, nameOrPath);
        if (distance <= std::max (2, nameOrPath.length() / 2))
            ranked.emplace_back (distance, name);
    }
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray nearest;
    for (size_t i = 0; i < std::min<size_t> (3, ranked.size()); ++i)
        nearest.add ("\"" + ranked[i].second + "\"");

    throw ToolError ("unknown preset \"" + nameOrPath + "\""
                     + (nearest.isEmpty() ? juce::String() : "; nearest: " + nearest.joinIntoString (", "))
                     + " (--list-presets lists them all)");
}

std::unique_ptr<juce::XmlElement> readStateDocument (const juce::File& file, const juce::String& what)
{
    if (file.isDirectory())
        throw ToolError (what + " " + file.getFullPathName() + " is a directory");
    if (! file.existsAsFile())
        throw ToolError (what + " not found: " + file.getFullPathName());

    // A host state is usually stored the way the host got it: JUCE's binary wrapping. Either form
    // goes through the plug-in's own checks before JUCE's reader sees it.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    auto text = PresetLibrary::textOfBinaryState (data.getData(), data.getSize());
    if (text.isEmpty())
        text = file.loadFileAsString();

    auto xml = PresetLibrary::parseDocument (text);
    if (xml == nullptr && ! NestingLimit::xmlWithinLimit (text.toRawUTF8()))
        throw ToolError (what + " is refused: nested deeper than " + juce::String (NestingLimit::maxDepth)
                         + " levels, or XML of a form the plug-in does not read: " + file.getFullPathName());
    if (xml == nullptr)
        throw ToolError (what + " is not readable (malformed or not a state document): " + file.getFullPathName());
    if (! xml->hasTagName ("Braidmix_Saved_Data"))
        throw ToolError (what + " is not a Braidmix state document (root <" + xml->getTagName() + ">): "
                         + file.getFullPathName());
    return xml;
}

} // namespace Braidmix::tools
