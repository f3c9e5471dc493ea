#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Braidmix
{

/**
    The factory preset library that every build carries inside itself: the bytes of each preset
    file as braidmix_preset_tool wrote it, under its path relative to the preset folder ("Dubbed1.brxp",
    "MIDI/01 Clean.brxp"). Instances seed a user's preset folders from it (FactoryPresetSeeder), the
    host preset browsers are built from it, and the presets menu tells an unchanged factory file
    from the user's own by it.
*/
class FactoryLibrary
{
public:
    struct File
    {
        const char* path; // relative to the preset folder, '/' between folders
        const unsigned char* data;
        size_t size;

        juce::String relativePath() const { return juce::String::fromUTF8 (path); }
        /** The list name: the file name without folder and extension. */
        juce::String presetName() const;
        bool isMidiPreset() const;
        juce::String text() const { return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size); }
        juce::File in (const juce::File& presetFolder) const { return presetFolder.getChildFile (relativePath()); }
    };

    /** Every file, the preset folder's first (in name order), then the MIDI folder's. */
    static const std::vector<File>& files();

    /** The library's identity: changes whenever a file is added, renamed or changed. */
    static juce::String version();

    /** The preset folder's file of that list name (not the MIDI folder's), or null. */
    static const File* findPreset (const juce::String& name);

    /** Whether a file in the user's preset folder (or its MIDI folder) holds exactly the factory
        preset of that name and folder. */
    static bool isUnchangedFactoryPreset (const juce::File& file);
};

} // namespace Braidmix
