/*
 * Keeps a per-file cache of the MIDI preset folder (modification time, size and resolved program)
 * and publishes each changed program list to the audio thread through the handoff. Only rescan()
 * writes files, fileNames and names. find() reads that cache on the message thread, while get()
 * reads only the set last published. startWatching() scans at once and then on every timer tick,
 * and the destructor stops the timer before the members go away.
 */
#include "MidiPresetBank.h"

#include "PresetLibrary.h"

#include <algorithm>

namespace Braidmix
{

namespace
{
    /** JUCE reports modification times in whole seconds on Linux; an edit that keeps the size within
        the same second would go unseen. The standard library gives the file system's own precision. */
    std::filesystem::path pathOf (const juce::File& file)
    {
        // The path is built from UTF-8 through char8_t, so names beyond ASCII reach the file
        // system intact.
        const auto* utf8 = file.getFullPathName().toRawUTF8();
        return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8)));
    }
} // namespace

MidiPresetBank::MidiPresetBank (const juce::AudioProcessorValueTreeState& p) : parameters (p) {}

MidiPresetBank::~MidiPresetBank() { stopTimer(); }

void MidiPresetBank::startWatching()
{
    // Scanning at once means a program set exists before the first timer tick.
    rescan();
    startTimer (rescanIntervalMs);
}

void MidiPresetBank::timerCallback() { rescan(); }

const juce::String* MidiPresetBank::keepName (const juce::String& name)
{
    // A linear search keeps one entry per distinct name, and the returned pointer stays valid
    // because emplace_back on a deque never moves existing elements.
    const auto known = std::find (names.begin(), names.end(), name);
    if (known != names.end())
        return &*known;
    return &names.emplace_back (name);
}

bool MidiPresetBank::rescan()
{
    handoff.collect();

    const auto folder = PresetLibrary::midiPresetFolder();
    const auto currentNames = PresetLibrary::listPresetFileNames (folder);

    std::vector<FileState> scanned;
    scanned.reserve ((size_t) currentNames.size());
    // A file added, removed or renamed changes the programs even when every file that remains is
    // unchanged.
    bool changed = currentNames != fileNames;

    for (const auto& fileName : currentNames)
    {
        const auto file = folder.getChildFile (fileName);
        FileState state;
        state.fileName = fileName;

        // The stamp is taken before the file is read: a write after that shows at the next scan.
        std::error_code error;
        state.modified = std::filesystem::last_write_time (pathOf (file), error);
        // If the time query fails, the size stays 0 and the error stays set, so the file is read
        // again rather than reused.
        state.size = error ? 0 : std::filesystem::file_size (pathOf (file), error);

        const auto previous = std::find_if (files.begin(), files.end(),
                                            [&] (const FileState& f) { return f.fileName == fileName; });
        // Reuse needs an earlier entry of the same name with an equal time and size; an edit that
        // keeps the size still differs in its time.
        if (! error && previous != files.end() && previous->modified == state.modified && previous->size == state.size)
        {
            state.program = previous->program;
        }
        else
        {
            changed = true;
            // A file that does not read or resolve keeps an empty program, so get() returns null
            // for its number.
            if (const auto xml = PresetLibrary::readDocument (file))
                if (auto snapshot = StateSnapshot::resolve (*xml, parameters))
                {
                    state.program.presetName = keepName (snapshot->presetName);
                    state.program.snapshot = std::move (snapshot);
                }
        }
        scanned.push_back (std::move (state));
    }

    // The cache is replaced even when nothing changed, so the next scan compares against the
    // latest times.
    files = std::move (scanned);
    if (! changed)
        return false;

    fileNames = currentNames;
    // A new set is built rather than edited, so the set the audio thread holds is never changed
    // under it.
    auto programs = std::make_unique<ProgramSet>();
    for (const auto& f : files)
        programs->push_back (f.program);
    handoff.publish (std::move (programs));
    return true;
}

MidiPresetBank::Program MidiPresetBank::find (int program) const
{
    if (! juce::isPositiveAndBelow (program, (int) files.size()))
        return {};
    return files[(size_t) program].program;
}

const MidiPresetBank::Program* MidiPresetBank::get (int program) noexcept
{
    const auto& programs = handoff.current();
    if (! juce::isPositiveAndBelow (program, (int) programs.size()))
        return nullptr;
    const auto& entry = programs[(size_t) program];
    // An entry without a snapshot is reported as null, the same as a number past the end.
    return entry.snapshot != nullptr ? &entry : nullptr;
}

} // namespace Braidmix
