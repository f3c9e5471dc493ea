#include "ClapPlayHead.h"

#include <cmath>

namespace Braidmix::clapformat
{

void ClapPlayHead::update (const clap::EventTransport* transport, uint32_t atSample) noexcept
{
    hasTransport = transport != nullptr;
    if (! hasTransport)
        return;

    const auto& t = *transport;
    baseSample = atSample;
    base = {};

    tempo = (t.flags & clap::transportHasTempo) != 0 && t.tempo > 0.0 ? t.tempo : 120.0;
    if ((t.flags & clap::transportHasTempo) != 0)
        base.setBpm (tempo);

    std::optional<double> seconds;
    if ((t.flags & clap::transportHasSecondsTimeline) != 0)
        seconds = (double) t.songPosSeconds / clap::secTimeFactor;

    if ((t.flags & clap::transportHasBeatsTimeline) != 0)
    {
        const auto beats = (double) t.songPosBeats / clap::beatTimeFactor;
        base.setPpqPosition (beats);
        base.setPpqPositionOfLastBarStart ((double) t.barStart / clap::beatTimeFactor);
        base.setBarCount (t.barNumber);
        if (! seconds)
            seconds = beats * 60.0 / tempo;
        base.setLoopPoints (LoopPoints { (double) t.loopStartBeats / clap::beatTimeFactor,
                                         (double) t.loopEndBeats / clap::beatTimeFactor });
    }

    if (seconds)
    {
        base.setTimeInSeconds (*seconds);
        base.setTimeInSamples ((juce::int64) std::llround (*seconds * sampleRate));
    }

    if ((t.flags & clap::transportHasTimeSignature) != 0)
        base.setTimeSignature (TimeSignature { (int) t.timeSigNumerator, (int) t.timeSigDenominator });

    base.setIsPlaying ((t.flags & clap::transportIsPlaying) != 0);
    base.setIsRecording ((t.flags & clap::transportIsRecording) != 0);
    base.setIsLooping ((t.flags & clap::transportIsLoopActive) != 0);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (! hasTransport)
        return {};

    auto position = base;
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
