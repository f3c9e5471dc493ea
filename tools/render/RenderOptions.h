#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace Braidmix::tools
{

/** What one braidmix-render run was asked to do, as parsed from its command line. */
struct RenderOptions
{
    juce::File input; // empty: the demo loop
    juce::File output; // empty: "<input>-braidmix.wav" beside the working folder
    juce::String preset; // a preset name from the preset folder, or a .brxp path
    juce::File stateFile; // a host state (binary as the host stores it, or the XML document)
    std::vector<std::pair<juce::String, juce::String>> overrides; // --set ID=VALUE, in order
    double tempo = 120.0;
    int blockSize = 512;
    double tailSeconds = 0.0;
    bool floatOutput = false; // 32-bit float instead of 24-bit PCM
    bool quiet = false;
    bool showHelp = false;
};

/** The options, or an error message naming the argument at fault. */
struct ParseResult
{
    std::optional<RenderOptions> options;
    juce::String error;
};

ParseResult parseRenderArguments (const juce::StringArray& args);

juce::String renderUsage();

} // namespace Braidmix::tools
