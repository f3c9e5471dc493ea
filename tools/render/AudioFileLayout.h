#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace Braidmix::tools
{

/**
    The byte layout of the files braidmix-render reads and writes.

    Output: the whole length is known before the first sample is written, so the header is written
    once, first, with its final sizes. The file needs no seeking back, which is what lets a pipe or
    /dev/stdout receive a complete file. A WAV whose sizes pass 32 bits is written as RF64.

    Input: the lengths in a header are claims. findAudioData says where the sample data starts and
    how much the header claims, so the caller can compare that with what the file holds.
*/
struct AudioFileLayout
{
    enum class Container
    {
        wav,
        aiff
    };

    struct Output
    {
        Container container = Container::wav;
        bool floatSamples = false; // 32-bit IEEE float (WAV only), else 24-bit PCM
        int numChannels = 2;
        double sampleRate = 44100.0;
        juce::uint64 numFrames = 0;

        int bytesPerFrame() const noexcept { return numChannels * (floatSamples ? 4 : 3); }
        juce::uint64 dataBytes() const noexcept { return numFrames * (juce::uint64) bytesPerFrame(); }
    };

    /** The header of a file holding exactly output.numFrames frames; empty if the container cannot
        hold that many (AIFF past 4 GB). */
    static juce::MemoryBlock header (const Output& output);

    /** True when a WAV of this size needs RF64's 64-bit sizes. */
    static bool needsRf64 (const Output& output) noexcept;

    /** Appends numFrames frames of audio (channels interleaved) in the output's sample format.
        Returns how many samples lay outside -1 to +1 and were clipped (always 0 for float). */
    static juce::int64 encode (const juce::AudioBuffer<float>& audio, int numFrames, const Output& output,
                               juce::MemoryBlock& destination);

    struct DataChunk
    {
        juce::int64 offset = 0; // of the first sample byte
        juce::uint64 claimedBytes = 0; // what the header says the data chunk holds
    };

    /** Where a WAV (RIFF, RF64) or AIFF (AIFF, AIFC) stream keeps its samples, read from its chunk
        headers; nothing for other formats or when no data chunk is found. */
    static std::optional<DataChunk> findAudioData (juce::InputStream& stream);
};

} // namespace Braidmix::tools
