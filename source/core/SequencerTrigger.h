#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <optional>

namespace Braidmix
{

/**
    What starts the step sequencers of every slot, and where each sample of a block takes their
    position from.

    - Host: the host's position, as always; notes are ignored.
    - Note: every note-on (any channel, velocity above 0) restarts every sequencer at the step its
      direction starts on (the first; the last backward; a new draw at random), at the note's own
      sample; from there the steps follow the host's tempo, counted in samples from the note.
      Before the first note the host's position plays.
    - Gate: the first note-on of a hold restarts as in Note; while no note is held every sequenced
      axis plays its pad value, as if its sequence were off.

    The audio thread walks a piece's MIDI once per slot (forEachSegment) and once more to move on
    (endPiece), so a block can hold any number of notes without a list of them being kept: a note
    that restarts the sequencers or changes what plays begins a segment of its own, and the restart
    lands on the note's sample whatever the host's block size.
*/
class SequencerTrigger
{
public:
    enum class Mode
    {
        host = 0,
        note = 1,
        gate = 2
    };

    /** The names stored in the host state and shown in the menu's order. */
    static constexpr std::array<Mode, 3> allModes { Mode::host, Mode::note, Mode::gate };
    static juce::String nameOf (Mode mode);
    /** "Host", "Note" or "Gate" in any case; nothing for anything else. */
    static std::optional<Mode> fromName (const juce::String& name);

    /** A run of samples of the piece that takes the sequencers' position from one place. */
    struct Segment
    {
        enum class Source
        {
            host, // the host's position at the piece's start (a host segment always starts at 0)
            clock, // samples since the last note's restart
            pad // no sequence: the pad's value
        };

        int start = 0, length = 0;
        Source source = Source::host;
        juce::int64 clockPosition = 0; // for the clock: samples since the restart at `start`
    };

    /**
        Audio thread: the piece of the host's block that is about to play, samples [first, first + n)
        of a block of blockLength samples. Events stamped outside the block count at its first or
        last sample. bpm is the host's tempo, which the clock's steps follow.
    */
    void beginPiece (Mode mode, const juce::MidiBuffer& midi, int first, int n, int blockLength, double bpm) noexcept;

    /** Calls visit (const Segment&) for every segment of the piece, in order; the lengths add up to n. */
    template <typename Visit>
    void forEachSegment (Visit&& visit) const
    {
        walk (state, visit);
    }

    /** Moves on past the piece: the held notes, the clock and whether a note has started it. */
    void endPiece() noexcept;

    /** The tempo of the current piece, for the clock's steps. */
    double tempo() const noexcept { return pieceBpm; }

    /** After prepareToPlay or a reset: the sequencers follow the host again until the next note.
        The notes still held stay held; their note-offs are still to come. */
    void reset() noexcept;

private:
    struct State
    {
        std::array<std::uint64_t, 16 * 2> held {}; // one bit per channel and key
        int heldCount = 0;
        bool running = false; // a note has restarted the clock since the host mode last played
        juce::int64 clock = 0; // samples since the last restart, at the piece's current sample
    };

    enum class NoteEvent
    {
        none,
        on,
        off,
        allOff
    };

    /** What a MIDI message does to the held notes. */
    static NoteEvent classify (const juce::MidiMessageMetadata& event, int& channel, int& key) noexcept;
    static bool isHeld (const State& s, int channel, int key) noexcept;
    static void setHeld (State& s, int channel, int key, bool held) noexcept;

    Segment::Source sourceFor (const State& s) const noexcept;

    /** Runs the piece from the given state, reporting each segment; returns the state at its end.
        A note splits the piece only where it restarts the clock or changes the source: a note in
        Host mode, or a second note of a held chord in Gate mode, leaves one segment running on. */
    template <typename Visit>
    State walk (State s, Visit& visit) const
    {
        int segmentStart = 0; // s.clock is the clock at this sample
        auto emit = [&] (int end) {
            if (end <= segmentStart)
                return;
            const Segment segment { segmentStart, end - segmentStart, sourceFor (s), s.clock };
            visit (segment);
            if (s.running)
                s.clock += end - segmentStart;
            segmentStart = end;
        };

        if (midi != nullptr)
            for (const auto event : *midi)
            {
                int channel = 0, key = 0;
                const auto kind = classify (event, channel, key);
                if (kind == NoteEvent::none)
                    continue;

                const auto at = juce::jlimit (0, std::max (0, blockLength - 1), event.samplePosition);
                if (at < first || at >= first + pieceLength)
                    continue;

                auto next = s;
                const auto restarted = applyEvent (next, kind, channel, key);
                if (restarted || sourceFor (next) != sourceFor (s))
                    emit (at - first);
                if (! restarted)
                    next.clock = s.clock;
                s = next;
            }

        emit (pieceLength);
        return s;
    }

    /** Applies a note event to the held notes; true when it restarts the clock. */
    bool applyEvent (State& s, NoteEvent kind, int channel, int key) const noexcept;

    State state;
    Mode mode = Mode::host;
    const juce::MidiBuffer* midi = nullptr;
    int first = 0, pieceLength = 0, blockLength = 0;
    double pieceBpm = 120.0;
};

} // namespace Braidmix
