#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace Braidmix::tools
{

/**
    What a standard MIDI file plays into a render, on the render's sample timeline: its notes,
    program changes and controllers (other messages and meta events play no part), and the tempo
    the host reports from each sample on.
*/
struct MidiInput
{
    struct Timed
    {
        juce::int64 sample;
        juce::MidiMessage message;
    };
    std::vector<Timed> events; // in time order; at one sample, in the file's order

    struct TempoChange
    {
        juce::int64 sample;
        double bpm;
    };
    std::vector<TempoChange> tempos; // in time order; the first at sample 0

    /** The tempo from the given sample on. */
    double tempoAt (juce::int64 sample) const noexcept;
    /** The first sample after `sample` at which the tempo changes, or -1 for none. */
    juce::int64 nextTempoChangeAfter (juce::int64 sample) const noexcept;
};

/**
    Reads a standard MIDI file (format 0 or 1, in ticks per quarter note or SMPTE frames). Ticks
    become samples at `fixedTempo` when it is given, otherwise through the file's own tempo map
    (120 BPM until its first tempo event, as the standard has it), which the host's tempo then
    follows. Throws ToolError for a file that is missing or not a standard MIDI file.
*/
MidiInput readMidiFile (const juce::File& file, double sampleRate, std::optional<double> fixedTempo);

} // namespace Braidmix::tools
