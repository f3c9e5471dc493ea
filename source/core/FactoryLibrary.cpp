/*
 * Derives list names, the MIDI folder test and a digest of the whole embedded library, and matches
 * a list name or a user's file against that library. Each lookup walks files() in order and stops
 * at the first match. version() computes its digest once and then returns the cached string.
 */
#include "FactoryLibrary.h"

#include "PresetLibrary.h"

#include <cstring>

namespace Braidmix
{

juce::String FactoryLibrary::File::presetName() const
{
    // Example: "MIDI/01 Clean.brxp" gives "01 Clean"; a path without '/' or '.' keeps that part
    // whole, because both JUCE calls return the full string when the character is not found.
    return relativePath().fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
}

bool FactoryLibrary::File::isMidiPreset() const { return relativePath().startsWith ("MIDI/"); }

juce::String FactoryLibrary::version()
{
    // 64-bit FNV-1a over every path and its bytes: cheap, stable across builds and platforms.
    static const juce::String digest = [] {
        juce::uint64 hash = 14695981039346656037ull;
        auto add = [&hash] (const unsigned char* bytes, size_t n) {
            for (size_t i = 0; i < n; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        for (const auto& f : files())
        {
            // The terminating zero is hashed too, so bytes moved between a path's end and its data
            // cannot give the same digest.
            add (reinterpret_cast<const unsigned char*> (f.path), std::strlen (f.path) + 1);
            add (f.data, f.size);
        }
        // Padding keeps the digest at 16 hex digits even when its leading digits are zero.
        return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
    }();
    return digest;
}

const FactoryLibrary::File* FactoryLibrary::findPreset (const juce::String& name)
{
    for (const auto& f : files())
        if (! f.isMidiPreset() && f.presetName() == name)
            return &f;
    return nullptr;
}

bool FactoryLibrary::isUnchangedFactoryPreset (const juce::File& file)
{
    // Windows separators become '/' so the path compares with the library's own form.
    const auto relative = file.getRelativePathFrom (PresetLibrary::presetFolder()).replaceCharacter ('\\', '/');
    for (const auto& factory : files())
        if (factory.relativePath() == relative)
        {
            juce::MemoryBlock bytes;
            // A file of another size is rejected before it is read, and a file that cannot be read
            // counts as changed.
            return file.getSize() == (juce::int64) factory.size && file.loadFileAsData (bytes)
                   && bytes.matches (factory.data, factory.size);
        }
    return false;
}

} // namespace Braidmix
