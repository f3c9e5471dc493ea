/*
 * Gives the trigger modes their stored names and does the per-note bookkeeping that the header's
 * walk runs on. beginPiece records the mode, the MIDI buffer and the bounds of a piece; classify
 * reads raw MIDI bytes as note events; applyEvent updates the held-note bits and decides whether a
 * note restarts the clock; sourceFor picks where a segment takes its position from. endPiece runs
 * the walk again with a visitor that does nothing and keeps the state it ends in, so the held
 * notes and the clock carry into the next piece.
 */
#include "SequencerTrigger.h"

namespace Braidmix
{

// Host breaks out to the shared return, so a value outside the three cases also gets the name
// "Host".
juce::String SequencerTrigger::nameOf (Mode m)
{
    switch (m)
    {
        case Mode::note:
            return "Note";
        case Mode::gate:
            return "Gate";
        case Mode::host:
            break;
    }
    return "Host";
}

// Each mode is matched through nameOf, so "gate", "GATE" and "Gate" all give Mode::gate.
std::optional<SequencerTrigger::Mode> SequencerTrigger::fromName (const juce::String& name)
{
    for (const auto m : allModes)
        if (name.equalsIgnoreCase (nameOf (m)))
            return m;
    return std::nullopt;
}

void SequencerTrigger::beginPiece (Mode newMode, const juce::MidiBuffer& newMidi, int newFirst, int n,
                                   int newBlockLength, double bpm) noexcept
{
    mode = newMode;
    midi = &newMidi;
    first = newFirst;
    pieceLength = n;
    blockLength = newBlockLength;
    pieceBpm = bpm;

    // Notes played while the host drove the sequencers start nothing; the next mode begins afresh.
    if (mode == Mode::host)
        state.running = false;
}

// This clears midi, so it must follow every forEachSegment of the piece; a walk after it sees no
// notes.
void SequencerTrigger::endPiece() noexcept
{
    auto ignore = [] (const Segment&) {};
    state = walk (state, ignore);
    midi = nullptr;
}

void SequencerTrigger::reset() noexcept
{
    state.running = false;
    state.clock = 0;
}

SequencerTrigger::NoteEvent SequencerTrigger::classify (const juce::MidiMessageMetadata& event, int& channel,
                                                        int& key) noexcept
{
    if (event.numBytes < 3)
        return NoteEvent::none;

    const auto* data = event.data;
    const auto status = data[0] & 0xF0;
    channel = data[0] & 0x0F;
    key = data[1] & 0x7F;

    if (status == 0x90)
        return data[2] > 0 ? NoteEvent::on : NoteEvent::off; // velocity 0 is a note-off
    if (status == 0x80)
        return NoteEvent::off;
    // All notes off and all sound off end every hold of their channel (a MIDI file's last word).
    if (status == 0xB0 && (data[1] == 123 || data[1] == 120))
        return NoteEvent::allOff;
    return NoteEvent::none;
}

// Each channel has two 64-bit words: channel 2, key 70 reads word 2 * 2 + 1 = 5, bit 70 % 64 = 6.
bool SequencerTrigger::isHeld (const State& s, int channel, int key) noexcept
{
    return (s.held[(size_t) (channel * 2 + key / 64)] >> (key % 64) & 1u) != 0;
}

void SequencerTrigger::setHeld (State& s, int channel, int key, bool held) noexcept
{
    if (isHeld (s, channel, key) == held)
        return; // a repeated note-on or a stray note-off changes no count
    s.held[(size_t) (channel * 2 + key / 64)] ^= std::uint64_t { 1 } << (key % 64);
    s.heldCount += held ? 1 : -1;
}

SequencerTrigger::Segment::Source SequencerTrigger::sourceFor (const State& s) const noexcept
{
    switch (mode)
    {
        case Mode::note:
            return s.running ? Segment::Source::clock : Segment::Source::host;
        case Mode::gate:
            return s.heldCount > 0 && s.running ? Segment::Source::clock : Segment::Source::pad;
        case Mode::host:
            break;
    }
    return Segment::Source::host;
}

bool SequencerTrigger::applyEvent (State& s, NoteEvent kind, int channel, int key) const noexcept
{
    switch (kind)
    {
        case NoteEvent::on:
        {
            // A hold that began while the host drove the sequencers has started nothing yet.
            const auto restarts = mode == Mode::note || (mode == Mode::gate && (s.heldCount == 0 || ! s.running));
            if (restarts)
            {
                s.running = true;
                s.clock = 0;
            }
            setHeld (s, channel, key, true);
            return restarts;
        }
        case NoteEvent::off:
            setHeld (s, channel, key, false);
            break;
        case NoteEvent::allOff:
            // setHeld skips keys that are not held, so heldCount drops by exactly the number of
            // keys of this channel that were held.
            for (int k = 0; k < 128; ++k)
                setHeld (s, channel, k, false);
            break;
        case NoteEvent::none:
            break;
    }
    return false;
}

} // namespace Braidmix
