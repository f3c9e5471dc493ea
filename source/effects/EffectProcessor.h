#pragma once

#include "dsp/EffectDescriptor.h"
#include "dsp/Tail.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Braidmix
{

/** Samples of headroom that every block buffer keeps beyond the host's announced block size. */
constexpr int blockMargin = 32;

/**
    One effect type that a slot can hold. The plain base class is the pass-through type "THRU":
    it keeps no state and leaves the audio untouched.

    A slot owns one object of every type for its whole life and hands each block to the one its
    type parameter selects; an object left behind keeps its memory until it is selected again or
    prepared anew.
*/
class EffectProcessor
{
public:
    static constexpr bool followsTempo = false;

    static constexpr dsp::EffectDescriptor descriptor {
        "THRU",
        followsTempo,
        "nothing",
        "nothing",
        "X",
        "Y",
        dsp::readout::plain,
        dsp::readout::plain,
        "A dummy processor that lets the signal pass through.",
        0,
        0,
    };

    /** THRU keeps nothing: it has no tail. */
    static double tailSeconds (const dsp::TailSettings&) noexcept { return 0.0; }

    EffectProcessor() = default;
    virtual ~EffectProcessor() = default;

    EffectProcessor (const EffectProcessor&) = delete;
    EffectProcessor& operator= (const EffectProcessor&) = delete;

    /** Sizes the object for blocks of up to maximumBlockSize (+ blockMargin) and clears its memory. */
    virtual void prepare (double sampleRate, int maximumBlockSize);

    /** Clears the memory as prepare() does, at the prepared rate and size, allocating nothing. */
    virtual void reset() noexcept {}

    /** Standard or High quality; takes effect from the next prepare(). In High a shaper runs
        oversampled and its output comes dsp::highQualityLatency samples late (delaysInHighQuality);
        every other type sounds the same in both. */
    virtual void setHighQuality (bool) noexcept {}
    /** Whether this type, in High quality, delays its output by dsp::highQualityLatency itself; for
        the others the slot delays by as much, so every slot delays alike. */
    virtual bool delaysInHighQuality() const noexcept { return false; }

    /**
        Processes the first two channels of audio in place. controls holds X in channel 0 and Y in
        channel 1, one value per sample; playHead may be null.
    */
    virtual void process (juce::AudioBuffer<float>& audio, juce::AudioBuffer<float>& controls,
                          juce::AudioPlayHead* playHead);
};

} // namespace Braidmix
