#include "RenderInput.h"

#include "AudioFileLayout.h"
#include "OutputFile.h"

#include <algorithm>
#include <iostream>

namespace Braidmix::tools
{

namespace
{
    /** Inputs with more channels are refused: the processor is stereo, and picking two channels out of
    a surround file would not be a mix-down. */
    constexpr unsigned maxInputChannels = 2;
    /** Past this rate a header is more likely broken than real, and the delay lines would be huge. */
    constexpr double maxSampleRate = 768000.0;
} // namespace

RenderInput openInput (const juce::File& file)
{
    if (file.isDirectory())
        throw ToolError ("cannot read " + file.getFullPathName() + ": is a directory");
    if (! file.existsAsFile())
        throw ToolError ("input file not found: " + file.getFullPathName());

    RenderInput in { file, {}, 0 };
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    in.reader.reset (formats.createReaderFor (file));
    if (in.reader == nullptr || in.reader->numChannels == 0)
        throw ToolError ("cannot read " + file.getFullPathName() + " (WAV or AIFF expected)");

    const auto& r = *in.reader;
    // Both formats count channels in 16 bits, which JUCE's readers widen with their sign.
    const auto channels = r.numChannels > 0xffff ? r.numChannels & 0xffff : r.numChannels;
    if (channels > maxInputChannels)
        throw ToolError (file.getFullPathName() + " has " + juce::String (channels)
                         + " channels; braidmix-render takes mono or stereo input (mix it down to two channels first)");
    if (! (r.sampleRate > 0.0 && r.sampleRate <= maxSampleRate))
        throw ToolError ("cannot read " + file.getFullPathName() + ": its sample rate (" + juce::String (r.sampleRate)
                         + " Hz) is outside 1 Hz to " + juce::String (maxSampleRate, 0) + " Hz");

    in.frames = r.lengthInSamples;
    juce::FileInputStream stream (file);
    const auto bytesPerFrame = (juce::int64) r.numChannels * r.bitsPerSample / 8;
    if (stream.openedOk() && bytesPerFrame > 0)
        if (const auto data = AudioFileLayout::findAudioData (stream))
        {
            const auto heldFrames = std::max<juce::int64> (0, stream.getTotalLength() - data->offset) / bytesPerFrame;
            const auto claimedFrames = (juce::int64) (data->claimedBytes / (juce::uint64) bytesPerFrame);
            if (claimedFrames > heldFrames)
                std::cerr << "braidmix-render: warning: the header of " << file.getFullPathName() << " claims "
                          << juce::String ((double) claimedFrames / r.sampleRate, 2) << " s (" << claimedFrames
                          << " frames), but the file holds " << juce::String ((double) heldFrames / r.sampleRate, 2)
                          << " s (" << heldFrames << " frames); rendering what it holds" << std::endl;
            in.frames = std::min (in.frames, heldFrames);
        }
    return in;
}

} // namespace Braidmix::tools
