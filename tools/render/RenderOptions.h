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
    juce::String output; // as given ("-" is the standard output); empty: "<input>-braidmix.wav" in the working folder
    juce::String preset; // a preset name from the preset folder, or a .brxp path
    juce::File stateFile; // a host state (binary as the host stores it, or the XML document)
    std::vector<std::pair<juce::String, juce::String>> overrides; // --set ID=VALUE, in order
    juce::File midiFile; // a standard MIDI file played into the render
    juce::String trigger; // "host", "note" or "gate"; empty: as the state has it
    double tempo = 120.0;
    bool tempoGiven = false; // --tempo overrides a MIDI file's own tempo map
    int blockSize = 512;
    double tailSeconds = 0.0;
    std::optional<bool> highQuality; // --quality; unset: Standard, or what the --state file says
    bool floatOutput = false; // 32-bit float instead of 24-bit PCM
    bool force = false; // replace a read-only output file
    bool quiet = false;
    bool showHelp = false, showVersion = false;
    bool listPresets = false, listParameters = false, listEffects = false;

    /** One of the options that print something and render nothing. */
    bool onlyLists() const noexcept { return showHelp || showVersion || listPresets || listParameters || listEffects; }
};

/** The options, or an error message naming the argument at fault. */
struct ParseResult
{
    std::optional<RenderOptions> options;
    juce::String error;
};

ParseResult parseRenderArguments (const juce::StringArray& args);

juce::String renderUsage();

/** A number written out in full: an optional sign, digits with an optional fraction, an optional
    exponent with its digits. "1-2", "5e", "--5", "0x10", "inf" and "" are not numbers. */
std::optional<double> parseNumber (const juce::String& text);

} // namespace Braidmix::tools
