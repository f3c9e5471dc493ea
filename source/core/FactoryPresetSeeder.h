#pragma once

#include "FactoryLibrary.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Braidmix
{

/**
    Gives each user the factory library: the first instance that runs for a user, and the first
    after a different library ships, writes the library's files that are missing into the user's
    preset folder and its MIDI folder.

    A file is written once per user at most. The preferences remember which files were seeded and
    from which library, so a factory preset the user edited or deleted stays so, and a newer
    library adds only the files it brings. A file already in the folder is the user's and is never
    replaced. Each file appears whole or not at all (written beside its place, then moved in under
    a rule that refuses to replace), so instances starting together never leave a half-written or
    doubled preset. A folder that cannot be written costs the seeding only, with the reason logged;
    the library is then offered again by the next instance.
*/
class FactoryPresetSeeder
{
public:
    static constexpr const char* versionKey = "factory_library_version";
    static constexpr const char* seededKey = "factory_presets_seeded";

    struct Result
    {
        bool upToDate = false; // the recorded library was this one: nothing was looked at
        int written = 0;
        juce::StringArray problems; // one line per file that could not be written
    };

    static Result seed (const std::vector<FactoryLibrary::File>& library, const juce::String& libraryVersion,
                        const juce::File& presetFolder, juce::PropertiesFile& preferences);

    /** The plug-in's own library into the user's preset folder, problems to the log. */
    static Result seedUserFolder (juce::PropertiesFile& preferences);

    /** What every instance does first for its user: makes both preset folders, opens the
        preferences and seeds the library's missing files. Returns the preferences. */
    static std::unique_ptr<juce::PropertiesFile> prepareUserFolders();

    /** Creates target with these bytes unless it exists; never replaces, never leaves a partial
        file under target's name. False with a reason if target was not written. */
    static bool writeNewFile (const juce::File& target, const void* data, size_t size, juce::String& reason);
};

} // namespace Braidmix
