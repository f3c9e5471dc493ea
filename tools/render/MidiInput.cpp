/*
 * Turns a standard MIDI file into events stamped in samples and a tempo map for a render.
 * readMidiFile converts tick timestamps to seconds, either at a fixed tempo or through the file's
 * own tempo events. It then turns seconds into samples, rounded to the nearest sample and never
 * below 0. tempoAt and nextTempoChangeAfter answer which tempo holds at a sample and where it next
 * changes.
 */
#include "MidiInput.h"

#include "OutputFile.h"

#include <algorithm>

namespace Braidmix::tools
{

namespace
{
    bool playsIntoTheRender (const juce::MidiMessage& m)
    {
        return m.isNoteOnOrOff() || m.isProgramChange() || m.isController();
    }

    juce::int64 sampleOf (double seconds, double sampleRate)
    {
        // At 48000 Hz, 0.5 s gives sample 24000, and any negative time becomes sample 0.
        return std::max<juce::int64> (0, (juce::int64) std::llround (seconds * sampleRate));
    }
} // namespace

double MidiInput::tempoAt (juce::int64 sample) const noexcept
{
    // The entries are in time order, so the last one at or before the sample is the tempo in
    // force. An empty map gives 120 BPM.
    double bpm = tempos.empty() ? 120.0 : tempos.front().bpm;
    for (const auto& change : tempos)
        if (change.sample <= sample)
            bpm = change.bpm;
    return bpm;
}

juce::int64 MidiInput::nextTempoChangeAfter (juce::int64 sample) const noexcept
{
    // The first entry past the sample is the nearest change, because the entries are sorted.
    for (const auto& change : tempos)
        if (change.sample > sample)
            return change.sample;
    return -1;
}

MidiInput readMidiFile (const juce::File& file, double sampleRate, std::optional<double> fixedTempo)
{
    if (! file.existsAsFile())
        throw ToolError ("MIDI file " + file.getFullPathName() + " not found");

    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;
    int format = 0;
    // Format 2 files, whose tracks are independent sequences, are refused. Passing true makes JUCE
    // add note-offs for unmatched note-ons.
    if (! stream.openedOk() || ! midiFile.readFrom (stream, true, &format) || format > 1)
        throw ToolError ("cannot read " + file.getFullPathName()
                         + ": not a standard MIDI file of format 0 or 1");

    // A positive value is ticks per quarter note. A negative one is SMPTE timing, where ticks are
    // not tied to quarters, so a fixed tempo cannot rescale them and JUCE's conversion is used.
    const auto ticksPerQuarter = midiFile.getTimeFormat();
    if (fixedTempo.has_value() && ticksPerQuarter > 0)
    {
        // The file's tempo events are set aside: a tick lasts as long as the given tempo says.
        const auto secondsPerTick = 60.0 / *fixedTempo / ticksPerQuarter;
        // At 120 BPM and 480 ticks per quarter, a tick lasts 60 / 120 / 480 ≈ 0.00104 s, so tick
        // 960 lands at 1 s.
        for (int t = 0; t < midiFile.getNumTracks(); ++t)
            for (auto* holder : *midiFile.getTrack (t))
                holder->message.setTimeStamp (holder->message.getTimeStamp() * secondsPerTick);
    }
    else
    {
        midiFile.convertTimestampTicksToSeconds();
    }

    MidiInput input;
    // For an SMPTE file, the timing still comes from the file, but the fixed tempo is the one
    // reported.
    if (fixedTempo.has_value())
    {
        input.tempos.push_back ({ 0, *fixedTempo });
    }
    else
    {
        // Until the file's first tempo event, the tempo is 120 BPM.
        input.tempos.push_back ({ 0, 120.0 });
        juce::MidiMessageSequence tempoEvents;
        midiFile.findAllTempoEvents (tempoEvents);
        for (const auto* holder : tempoEvents)
        {
            const auto secondsPerQuarter = holder->message.getTempoSecondsPerQuarterNote();
            // Written as a negation so that a NaN is skipped as well as zero or a negative value.
            if (! (secondsPerQuarter > 0.0))
                continue;
            // The timestamps are already in seconds here. A tempo event at sample 0 replaces the
            // default 120 rather than adding a second entry.
            const auto at = sampleOf (holder->message.getTimeStamp(), sampleRate);
            // A later event at the same sample wins, as the file's order says.
            if (input.tempos.back().sample == at)
                input.tempos.back().bpm = 60.0 / secondsPerQuarter;
            else
                input.tempos.push_back ({ at, 60.0 / secondsPerQuarter });
        }
    }

    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (const auto* holder : *midiFile.getTrack (t))
            if (playsIntoTheRender (holder->message))
                input.events.push_back ({ sampleOf (holder->message.getTimeStamp(), sampleRate), holder->message });

    // Events are gathered track by track. A stable sort keeps that order for events at the same
    // sample.
    std::stable_sort (input.events.begin(), input.events.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return input;
}

} // namespace Braidmix::tools
