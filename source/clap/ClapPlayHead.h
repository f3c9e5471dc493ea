#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix::clapformat
{

/**
    The host's transport as JUCE's play head, for the sequencers and the tempo-synced effects.
    Set from the block's transport (and from transport events inside it) on the audio thread and
    read on the same thread; a piece of a split block sees the position moved to its first sample.
*/
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    /** A new transport at the given sample of the block; null means the host has none. */
    void update (const clap_event_transport_t* transport, uint32_t atSample) noexcept;

    /** The first sample of the piece about to be processed. */
    void setBlockOffset (uint32_t sample) noexcept { offset = sample; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double sampleRate = 44100.0;
    bool hasTransport = false;
    PositionInfo base;
    double tempo = 120.0;
    uint32_t baseSample = 0, offset = 0;
};

} // namespace Braidmix::clapformat
