/*
 * Turns a CLAP transport into a JUCE position snapshot taken at a given sample of the block.
 * getPosition then moves that snapshot forward to the first sample of the piece being processed.
 * update fills only the fields whose flags the host set, deriving time values from others where it
 * can. setBlockOffset records where the current piece begins.
 */
#include "ClapPlayHead.h"

#include <cmath>

namespace Braidmix::clapformat
{

void ClapPlayHead::update (const clap_event_transport_t* transport, uint32_t atSample) noexcept
{
    hasTransport = transport != nullptr;
    if (! hasTransport)
        return;

    const auto& t = *transport;
    baseSample = atSample;
    base = {};

    // A missing or non-positive tempo becomes 120 for the values derived below. A tempo is
    // published only when the host flags one, and a non-positive one is published as 120.
    tempo = (t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && t.tempo > 0.0 ? t.tempo : 120.0;
    if ((t.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        base.setBpm (tempo);

    std::optional<double> seconds;
    if ((t.flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        seconds = (double) t.song_pos_seconds / CLAP_SECTIME_FACTOR;

    if ((t.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        const auto beats = (double) t.song_pos_beats / CLAP_BEATTIME_FACTOR;
        base.setPpqPosition (beats);
        base.setPpqPositionOfLastBarStart ((double) t.bar_start / CLAP_BEATTIME_FACTOR);
        base.setBarCount (t.bar_number);
        // Without a seconds timeline, time is derived from beats: 8 beats at 120 bpm gives 4
        // seconds.
        if (! seconds)
            seconds = beats * 60.0 / tempo;
        base.setLoopPoints (LoopPoints { (double) t.loop_start_beats / CLAP_BEATTIME_FACTOR,
                                         (double) t.loop_end_beats / CLAP_BEATTIME_FACTOR });
    }

    if (seconds)
    {
        base.setTimeInSeconds (*seconds);
        // Samples follow seconds: 4 s at 48000 Hz is 192000 samples.
        base.setTimeInSamples ((juce::int64) std::llround (*seconds * sampleRate));
    }

    if ((t.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        base.setTimeSignature (TimeSignature { (int) t.tsig_num, (int) t.tsig_denom });

    base.setIsPlaying ((t.flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    base.setIsRecording ((t.flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    base.setIsLooping ((t.flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    auto position = base;
    // Only a playing transport advances. A stopped one, or a piece starting at or before the
    // update's sample, reports the snapshot unchanged.
    if (offset > baseSample && base.getIsPlaying())
    {
        const auto shift = (juce::int64) (offset - baseSample);
        if (const auto samples = position.getTimeInSamples())
            position.setTimeInSamples (*samples + shift);
        if (const auto seconds = position.getTimeInSeconds())
            position.setTimeInSeconds (*seconds + (double) shift / sampleRate);
        if (const auto ppq = position.getPpqPosition())
            position.setPpqPosition (*ppq + (double) shift * tempo / (60.0 * sampleRate));
    }
    return position;
}

} // namespace Braidmix::clapformat
