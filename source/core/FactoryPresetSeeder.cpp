#include "FactoryPresetSeeder.h"

#include "PreferencesFile.h"
#include "PresetLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Braidmix
{

namespace
{
    /** Moves from to target only if target does not exist, in one step of the file system. */
    bool moveInWithoutReplacing (const juce::File& from, const juce::File& target, juce::String& reason)
    {
#if JUCE_WINDOWS
        // Without MOVEFILE_REPLACE_EXISTING the move fails when target exists.
        if (MoveFileExW (from.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_WRITE_THROUGH))
            return true;
        reason = target.exists() ? "it exists" : "moving into place failed (" + juce::String ((int) GetLastError()) + ")";
        return false;
#else
        const auto* source = from.getFullPathName().toRawUTF8();
        const auto* destination = target.getFullPathName().toRawUTF8();
        // A hard link is made only where no file of that name exists; file systems without hard
        // links take the rename that refuses to replace.
        if (::link (source, destination) == 0)
            return true;
        if (errno != EEXIST && ::renameat2 (AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0)
            return true;
        reason = errno == EEXIST ? juce::String ("it exists") : juce::String (std::strerror (errno));
        return false;
#endif
    }

    bool writeWhole (const juce::File& file, const void* data, size_t size, juce::String& reason)
    {
        juce::FileOutputStream out (file);
        if (! out.failedToOpen() && out.write (data, size))
            out.flush();
        const auto failed = out.failedToOpen() || out.getStatus().failed() || out.getPosition() != (juce::int64) size;
        if (failed)
            reason = out.getStatus().failed() ? out.getStatus().getErrorMessage() : juce::String ("writing failed");
        return ! failed;
    }

    juce::StringArray seededPaths (const juce::PropertiesFile& preferences)
    {
        auto paths = juce::StringArray::fromLines (preferences.getValue (FactoryPresetSeeder::seededKey));
        paths.removeEmptyStrings();
        return paths;
    }
} // namespace

bool FactoryPresetSeeder::writeNewFile (const juce::File& target, const void* data, size_t size, juce::String& reason)
{
    if (target.exists())
    {
        reason = "it exists";
        return false;
    }

    // A hidden name the preset list ("*.brxp") never shows, unique to this attempt.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                                  + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
    if (! writeWhole (temporary, data, size, reason))
    {
        temporary.deleteFile();
        return false;
    }

    const auto moved = moveInWithoutReplacing (temporary, target, reason);
    temporary.deleteFile(); // after a hard link, the second name; after a failure, the leftover
    return moved;
}

FactoryPresetSeeder::Result FactoryPresetSeeder::seed (const std::vector<FactoryLibrary::File>& library,
                                                       const juce::String& libraryVersion, const juce::File& presetFolder,
                                                       juce::PropertiesFile& preferences)
{
    Result result;
    if (preferences.getValue (versionKey) == libraryVersion)
    {
        result.upToDate = true;
        return result;
    }

    auto seeded = seededPaths (preferences);
    for (const auto& file : library)
    {
        if (seeded.contains (file.relativePath()))
            continue; // written once already: edited or deleted since, it stays so

        const auto target = file.in (presetFolder);
        juce::String reason;
        // Another instance may create the folder at the same moment, which fails this attempt.
        const auto folder = target.getParentDirectory();
        if (! folder.createDirectory() && ! folder.isDirectory())
            reason = "the folder " + folder.getFullPathName() + " cannot be created";
        else if (writeNewFile (target, file.data, file.size, reason))
            ++result.written;

        // A file already there (the user's, or another instance's just now) counts as seeded.
        if (target.existsAsFile())
            seeded.add (file.relativePath());
        else
            result.problems.add (target.getFullPathName() + ": " + reason);
    }

    preferences.setValue (seededKey, seeded.joinIntoString ("\n"));
    // A library not wholly in place is offered again by the next instance.
    if (result.problems.isEmpty())
        preferences.setValue (versionKey, libraryVersion);
    // At once, not after the usual delay: the next instance must see what this one wrote.
    preferences.saveIfNeeded();
    return result;
}

FactoryPresetSeeder::Result FactoryPresetSeeder::seedUserFolder (juce::PropertiesFile& preferences)
{
    auto result = seed (FactoryLibrary::files(), FactoryLibrary::version(), PresetLibrary::presetFolder(), preferences);
    for (const auto& problem : result.problems)
        juce::Logger::writeToLog ("Braidmix: factory preset not written, " + problem);
    return result;
}

std::unique_ptr<juce::PropertiesFile> FactoryPresetSeeder::prepareUserFolders()
{
    PresetLibrary::createFolders();
    auto preferences = PreferencesFile::open();
    seedUserFolder (*preferences);
    return preferences;
}

} // namespace Braidmix
