#pragma once

#include "SnapshotHandoff.h"
#include "StateSnapshot.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

namespace Braidmix
{

/**
    The presets of the MIDI preset folder, by program number (0 = the first file in natural order),
    resolved into snapshots that the audio thread applies without reading, parsing or allocating.

    A message-thread timer looks at the folder a few times a second and reads again only the files
    whose modification time or size changed, so a program change plays the file as it is on disk
    within one interval, whether or not an editor is open. Each change publishes a new immutable set
    through a SnapshotHandoff. A file that is missing, malformed or not a state document has no
    snapshot: its program number does nothing.
*/
class MidiPresetBank final : private juce::Timer
{
public:
    /** How often the folder is looked at, in milliseconds. */
    static constexpr int rescanIntervalMs = 250;

    struct Program
    {
        std::shared_ptr<const StateSnapshot> snapshot; // null for a file that did not read
        const juce::String* presetName = nullptr; // lives as long as the bank
    };

    explicit MidiPresetBank (const juce::AudioProcessorValueTreeState& parameters);
    ~MidiPresetBank() override;

    //==============================================================================
    // Message thread

    /** Scans the folder now and from then on every rescanIntervalMs. */
    void startWatching();

    /** Reads the folder's changes now; true if the programs changed. */
    bool rescan();

    /** The file names (with extension) of the last scan, in program order. */
    const juce::StringArray& getFileNames() const noexcept { return fileNames; }

    /** The program of the last scan, or an empty one. */
    Program find (int program) const;

    //==============================================================================
    // Audio thread

    /** The program as last published (taking up a newer set if there is one), or null. Its
        snapshot and name stay valid until the next call. */
    const Program* get (int program) noexcept;

private:
    struct FileState
    {
        juce::String fileName;
        std::filesystem::file_time_type modified {};
        std::uintmax_t size = 0;
        Program program;
    };

    using ProgramSet = std::vector<Program>;

    void timerCallback() override;
    const juce::String* keepName (const juce::String& name);

    const juce::AudioProcessorValueTreeState& parameters;
    std::vector<FileState> files;
    juce::StringArray fileNames;
    // Every preset name the audio thread may show, kept for the bank's life: the shared preset name
    // points at these, so they never move or go away. One entry per distinct name ever read.
    std::deque<juce::String> names;
    SnapshotHandoff<ProgramSet> handoff { std::make_unique<ProgramSet>() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiPresetBank)
};

} // namespace Braidmix
