#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Braidmix::tools
{

/** The audio file a render reads, opened and checked. */
struct RenderInput
{
    juce::File file;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 frames = 0; // what the file holds, whatever its header claims
};

/** A mono or stereo WAV or AIFF file at a plausible rate; a header that claims more audio than
    the file holds is warned about and the frames held are rendered. Throws ToolError. */
RenderInput openInput (const juce::File& file);

} // namespace Braidmix::tools
