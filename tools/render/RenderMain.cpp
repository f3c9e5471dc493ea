// braidmix-render: runs an audio file through the plug-in's own processor, offline.

#include "AudioFileLayout.h"
#include "OutputFile.h"
#include "RenderOptions.h"

#include "core/BraidmixAudioProcessor.h"
#include "core/FactoryPresetSeeder.h"
#include "core/PreferencesFile.h"
#include "core/NestingLimit.h"
#include "core/PresetLibrary.h"
#include "effects/EffectTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <unistd.h>

#if ! JUCE_WINDOWS
#include <sys/ioctl.h>
#endif

using namespace Braidmix;
using tools::ToolError;

namespace
{
/** Inputs with more channels are refused: the processor is stereo, and picking two channels out of
    a surround file would not be a mix-down. */
constexpr unsigned maxInputChannels = 2;
/** Past this rate a header is more likely broken than real, and the delay lines would be huge. */
constexpr double maxSampleRate = 768000.0;

/** A host transport that plays from sample 0 at a fixed tempo, moved on after every block. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    // The tempo stays at the value given here for the whole render.
    explicit RenderPlayHead (double bpmToUse) : bpm (bpmToUse) {}

    // Always reports playing, at the fixed bpm and the position that render moves on after each
    // block.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }

    double bpm;
    // Advanced by render after each block.
    juce::int64 position = 0;
};

juce::File executableFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

/** Where shipped files live: in share/braidmix beside bin/ (Linux), in the program's own folder
    (the Windows installer's layout), or in the source tree of a build. */
juce::Array<juce::File> sharedFolders()
{
    // Searched in this order by the lookups below, and the first match wins; the last entry is the
    // source folder built into the program.
    return { executableFolder().getSiblingFile ("share").getChildFile ("braidmix"),
             executableFolder(),
             juce::File (BRAIDMIX_SOURCE_DIR) };
}

juce::File findDemoLoop()
{
    // Each folder is tried for an installed name beside it and for the path used in the source
    // tree, in that order.
    for (const auto& folder : sharedFolders())
        for (const auto& candidate : { folder.getChildFile ("demo-loop.wav"), folder.getChildFile ("resources/demo/demo-loop.wav") })
            if (candidate.existsAsFile())
                return candidate;
    throw ToolError ("the demo loop was not found; give an input file");
}

/** The folder of the factory presets that shipped with this program, if any. */
juce::File factoryPresetFolder()
{
    // Gives an empty File when no shared folder has a presets folder, which presetFolders checks
    // for.
    for (const auto& folder : sharedFolders())
        if (folder.getChildFile ("presets").isDirectory())
            return folder.getChildFile ("presets");
    return {};
}

/** Preset folders in the order a name is looked up: the user's, the MIDI folder, the factory's. */
juce::Array<juce::File> presetFolders()
{
    // The factory folder is added last, and only when one was found.
    juce::Array<juce::File> folders { PresetLibrary::presetFolder(), PresetLibrary::midiPresetFolder() };
    if (const auto factory = factoryPresetFolder(); factory != juce::File())
        folders.add (factory);
    return folders;
}

/** Edit distance between two names, ignoring case. */
int distanceBetween (const juce::String& a, const juce::String& b)
{
    // One-row Levenshtein distance: row[j] holds the edits between the first i letters of x and
    // the first j letters of y, and diagonal carries the value row[j - 1] had in the previous row.
    // Cased letters are folded first, so "Pad" and "pads" are 1 apart and "kitten" and "sitting"
    // are 3.
    const auto x = a.toLowerCase(), y = b.toLowerCase();
    // Starts as the distances from an empty prefix; an empty a leaves it unchanged and returns b's
    // length.
    std::vector<int> row ((size_t) y.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= x.length(); ++i)
    {
        auto diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= y.length(); ++j)
        {
            const auto above = row[(size_t) j];
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

juce::File findPreset (const juce::String& nameOrPath)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A name that ends in the preset extension or holds a slash or backslash is a path, resolved
    // against the working folder and never searched for in the preset folders.
    if (nameOrPath.endsWithIgnoreCase (PresetLibrary::fileExtension) || nameOrPath.containsAnyOf ("/\\"))
    {
        const auto file = cwd.getChildFile (nameOrPath);
        if (! file.existsAsFile())
            throw ToolError ("preset file not found: " + file.getFullPathName());
        return file;
    }

    // The exact name first, in folder order; then the same name in any case.
    const auto folders = presetFolders();
    // The first folder holding a file of exactly that name wins, so a user preset shadows a
    // factory one of the same name.
    for (const auto& folder : folders)
        if (const auto file = folder.getChildFile (nameOrPath + PresetLibrary::fileExtension); file.existsAsFile())
            return file;
    // This pass also collects every preset name, each only once, for the suggestions if nothing
    // matches.
    juce::StringArray known;
    for (const auto& folder : folders)
        for (const auto& name : PresetLibrary::listPresetNames (folder))
        {
            if (name.equalsIgnoreCase (nameOrPath))
                return folder.getChildFile (name + PresetLibrary::fileExtension);
            known.addIfNotAlreadyThere (name);
        }

    // The nearest names: those that contain what was typed, then the fewest edits away.
    std::vector<std::pair<int, juce::String>> ranked;
    for (const auto& name : known)
    {
        // A name that contains the typed text, or is contained in it, ranks as 0 edits away.
        const auto contains = name.containsIgnoreCase (nameOrPath) || nameOrPath.containsIgnoreCase (name);
        const auto distance = contains ? 0 : distanceBetween (name, nameOrPath);
        // The cut-off grows with what was typed: "Warmpad" (7 letters) allows 3 edits, and "ab"
        // still allows 2.
        if (distance <= std::max (2, nameOrPath.length() / 2))
            ranked.emplace_back (distance, name);
    }
    // The stable sort keeps names of equal distance in the order the folders listed them.
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray nearest;
    // At most three names are suggested.
    for (size_t i = 0; i < std::min<size_t> (3, ranked.size()); ++i)
        nearest.add ("\"" + ranked[i].second + "\"");

    throw ToolError ("unknown preset \"" + nameOrPath + "\""
                     + (nearest.isEmpty() ? juce::String() : "; nearest: " + nearest.joinIntoString (", "))
                     + " (--list-presets lists them all)");
}

std::unique_ptr<juce::XmlElement> readStateDocument (const juce::File& file, const juce::String& what)
{
    // Checked before existence, since a directory is not a file and would otherwise be reported as
    // not found.
    if (file.isDirectory())
        throw ToolError (what + " " + file.getFullPathName() + " is a directory");
    if (! file.existsAsFile())
        throw ToolError (what + " not found: " + file.getFullPathName());

    // A host state is usually stored the way the host got it: JUCE's binary wrapping. Either form
    // goes through the plug-in's own checks before JUCE's reader sees it.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    // The binary form is tried first; when it yields no text, the file is read as plain text.
    auto text = PresetLibrary::textOfBinaryState (data.getData(), data.getSize());
    if (text.isEmpty())
        text = file.loadFileAsString();

    auto xml = PresetLibrary::parseDocument (text);
    // The nesting check runs only after parsing failed, to tell a document that is too deep or of
    // an unread form from one that is just malformed.
    if (xml == nullptr && ! NestingLimit::xmlWithinLimit (text.toRawUTF8()))
        throw ToolError (what + " is refused: nested deeper than " + juce::String (NestingLimit::maxDepth)
                         + " levels, or XML of a form the plug-in does not read: " + file.getFullPathName());
    if (xml == nullptr)
        throw ToolError (what + " is not readable (malformed or not a state document): " + file.getFullPathName());
    // Only a document with the plug-in's own root tag is applied; any other well-formed XML is
    // refused here.
    if (! xml->hasTagName ("Braidmix_Saved_Data"))
        throw ToolError (what + " is not a Braidmix state document (root <" + xml->getTagName() + ">): "
                         + file.getFullPathName());
    return xml;
}

/** Whole steps from the parameter's start to its end, when it has only a few values. */
bool isStepped (const juce::NormalisableRange<float>& range)
{
    // 0 to 8 in steps of 1 is stepped (8 steps); 0 to 1000 in steps of 1 is not (1000 steps), nor
    // is any range with a fractional interval.
    return range.interval >= 1.0f && (range.end - range.start) / range.interval <= 64.0f;
}

// A plain number is tried first, then a value text or an effect name for a stepped parameter; the
// value is checked against the range in the parameter's own units and set through the
// host-notifying path.
void applyOverride (BraidmixAudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* parameter = processor.parameters.getParameter (id);
    if (parameter == nullptr)
        throw ToolError ("unknown parameter ID \"" + id + "\" (IDs run from x_ctl_0 to y_seq_direction_5, then Input_Amp, Output_Amp, Dry_Wet; --list-params lists them)");

    const auto& range = parameter->getNormalisableRange();
    const auto trimmed = text.trim();
    auto value = tools::parseNumber (trimmed);

    // A stepped parameter also takes its value texts ("ON", "1/8"): the parameter reads them itself,
    // and only a text that the value it reads shows again counts (its reading falls back to a
    // loose number). An effect slot's type takes the effect's name.
    if (! value && isStepped (range))
    {
        const auto normalised = parameter->getValueForText (trimmed);
        if (trimmed.equalsIgnoreCase (parameter->getText (normalised, 100).trim()))
            value = parameter->convertFrom0to1 (normalised);
        else if (id.startsWith (slotParameterTable[effectType].idPrefix))
            for (size_t index = 0; index < effectTable.size(); ++index)
                if (trimmed.equalsIgnoreCase (effectTable[index].displayName))
                    value = (double) index;
    }

    if (! value)
        throw ToolError ("\"" + text + "\" is not a number" + (isStepped (range) ? " or a value text" : "") + " for " + id
                         + (id.startsWith (slotParameterTable[effectType].idPrefix) ? " (--list-effects lists the effect names)" : ""));
    // The check is in plain units, before conversion to 0 to 1.
    if (*value < range.start || *value > range.end)
        throw ToolError (juce::String (*value) + " is outside " + id + "'s range " + juce::String (range.start) + " to "
                         + juce::String (range.end));
    // A whole-number parameter refuses "2.5" even inside its range.
    if (range.interval >= 1.0f && *value != std::floor (*value))
        throw ToolError (id + " takes whole numbers, not " + trimmed);

    // Set in 0 to 1 form, as a host would set it.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) *value));
}

//==============================================================================
void listEffects()
{
    // Each index printed is the number --set takes for that effect.
    std::cout << "Effect types, for --set fx_type_ctl_N=NUMBER or NAME:\n";
    for (size_t i = 0; i < effectTable.size(); ++i)
        std::cout << juce::String ((int) i).paddedLeft (' ', 4) << "  " << effectTable[i].displayName << "\n";
}

void listParameters()
{
    // The column widths here match the padding in show below.
    std::cout << juce::String ("ID").paddedRight (' ', 20) << juce::String ("Name").paddedRight (' ', 22)
              << juce::String ("Range").paddedRight (' ', 20) << juce::String ("Default").paddedRight (' ', 12) << "Values\n";

    auto show = [] (const ParameterSpec& spec, const juce::String& id, const juce::String& name) {
        // A parameter built on its own from the spec, only to read its range and texts, so no
        // processor is needed.
        const auto parameter = createParameter (spec, id, name);
        const auto& range = parameter->getNormalisableRange();
        auto text = [&] (float v) { return parameter->getText (parameter->convertTo0to1 (v), 100).trim(); };
        const auto label = juce::String (spec.label);
        const auto rangeText = juce::String (range.start) + " to " + juce::String (range.end) + (label.isEmpty() ? "" : " " + label);

        juce::String values;
        if (id.startsWith (slotParameterTable[effectType].idPrefix))
            values = "effect numbers or names (--list-effects)";
        else if (isStepped (range))
        {
            juce::StringArray pairs;
            auto textsAreNumbers = true;
            // One entry per step; isStepped keeps this to at most 65 entries.
            for (auto v = range.start; v <= range.end; v += range.interval)
            {
                pairs.add (juce::String ((int) v) + " " + text (v));
                textsAreNumbers = textsAreNumbers && text (v) == juce::String ((int) v);
            }
            // When every text is just its own number, the column says "whole numbers" instead of
            // listing the pairs.
            values = textsAreNumbers ? juce::String ("whole numbers") : pairs.joinIntoString (", ");
        }
        else
            values = "numbers in steps of " + juce::String (range.interval);

        std::cout << id.paddedRight (' ', 20) << name.paddedRight (' ', 22) << rangeText.paddedRight (' ', 20)
                  << text (spec.defaultValue).paddedRight (' ', 12) << values << "\n";
    };

    // Every slot's parameters come first, slot by slot, then the global ones, whose IDs are their
    // prefixes.
    for (int slot = 0; slot < numSlots; ++slot)
        for (int kind = 0; kind < numSlotParameters; ++kind)
        {
            const auto& spec = slotParameterTable[(size_t) kind];
            show (spec, slotParameterId ((SlotParameter) kind, slot), "FX " + juce::String (slot + 1) + " " + spec.name);
        }
    for (const auto& spec : globalParameterTable)
        show (spec, spec.idPrefix, spec.name);
}

void listPresets()
{
    // As any instance does on its first run for a user: the built-in library into the user's folders.
    juce::ScopedJuceInitialiser_GUI juce; // the preferences file runs a timer
    // The folders are made before seeding, which fills the user's folder.
    PresetLibrary::createFolders();
    if (const auto preferences = PreferencesFile::open())
        FactoryPresetSeeder::seedUserFolder (*preferences);

    auto show = [] (const juce::String& title, const juce::StringArray& names) {
        std::cout << title << ":\n";
        for (const auto& name : names)
            std::cout << "  " << name << "\n";
        if (names.isEmpty())
            std::cout << "  (none)\n";
    };
    auto list = [&show] (const juce::String& title, const juce::File& folder) {
        show (title + " (" + folder.getFullPathName() + ")", PresetLibrary::listPresetNames (folder));
    };
    juce::StringArray factory, factoryMidi;
    // The built-in library is split into MIDI program presets and the rest.
    for (const auto& file : FactoryLibrary::files())
        (file.isMidiPreset() ? factoryMidi : factory).add (file.presetName());
    show ("Factory presets (built in, copied into the user's folders on first use)", factory);
    show ("Factory MIDI program presets (built in)", factoryMidi);
    list ("User presets", PresetLibrary::presetFolder());
    list ("MIDI program presets", PresetLibrary::midiPresetFolder());
}

//==============================================================================
class ProgressBar
{
public:
    // Drawing is off unless asked for and the standard error is a terminal, so a redirected
    // standard error gets no carriage-return lines.
    explicit ProgressBar (bool enabled) : show (enabled && isatty (STDERR_FILENO)) {}

    void update (double fraction)
    {
        // A fraction of 0.427 gives 42; an update that gives the same figure draws nothing.
        const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        if (! show || percent == lastPercent)
            return;
        lastPercent = percent;

        // "[###   ] 100%" within the terminal's width, which may change while we run; a narrow
        // terminal gets a shorter bar, one too narrow for any bar gets the figure alone.
        const auto columns = terminalColumns();
        // Eight columns are kept for the brackets, the space and "100%". At 30 columns the bar is
        // 22 wide, and at 10 columns it would be 2, so the figure is shown alone. The cut to one
        // less than the width keeps the line from wrapping.
        const auto barWidth = std::min (40, columns - 8);
        juce::String line;
        if (barWidth >= 4)
        {
            // At 42% a 40-wide bar has 42 * 40 / 100 = 16 marks.
            const auto filled = percent * barWidth / 100;
            line << "[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (" ", barWidth - filled) << "] ";
        }
        line << percent << "%";
        line = line.substring (0, std::max (1, columns - 1));
        std::cerr << "\r" << line << std::flush;
        // The widest line drawn so far, so that finish blanks all of it even after the terminal
        // narrowed.
        shownWidth = std::max (shownWidth, line.length());
    }

    void finish()
    {
        // Nothing was drawn when lastPercent is still -1, so nothing is wiped.
        if (show && lastPercent >= 0)
            std::cerr << "\r" << std::string ((size_t) shownWidth, ' ') << "\r" << std::flush;
    }

private:
    static int terminalColumns()
    {
#if ! JUCE_WINDOWS
        winsize size {};
        // Falls back to 80 columns on Windows, or when the size cannot be read or is 0.
        if (ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
#endif
        return 80;
    }

    bool show;
    int lastPercent = -1;
    int shownWidth = 0;
};

/** Constructing the processor creates the preset folders. A render is not an installation: the
    folders it created are removed again when it ends, if they are still empty. */
class CreatedFolderSweeper
{
public:
    // Each folder and every missing ancestor above it is recorded, up to the first that exists or
    // the root, whose parent is itself; built before the processor, so it sees the folders as they
    // were.
    explicit CreatedFolderSweeper (const juce::Array<juce::File>& folders)
    {
        for (auto folder : folders)
            for (; ! folder.exists() && folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
                missing.addIfNotAlreadyThere (folder);
    }

    ~CreatedFolderSweeper()
    {
        // Deepest first, so that a parent is empty by the time its turn comes.
        std::sort (missing.begin(), missing.end(), [] (const juce::File& a, const juce::File& b) {
            return a.getFullPathName().length() > b.getFullPathName().length();
        });
        for (const auto& folder : missing)
            if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                folder.deleteFile();
    }

private:
    juce::Array<juce::File> missing;
};

struct Input
{
    juce::File file;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 frames = 0; // what the file holds, whatever its header claims
};

Input openInput (const juce::File& file)
{
    if (file.isDirectory())
        throw ToolError ("cannot read " + file.getFullPathName() + ": is a directory");
    if (! file.existsAsFile())
        throw ToolError ("input file not found: " + file.getFullPathName());

    Input in { file, {}, 0 };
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
    // Written as a negation so that a NaN rate is refused too.
    if (! (r.sampleRate > 0.0 && r.sampleRate <= maxSampleRate))
        throw ToolError ("cannot read " + file.getFullPathName() + ": its sample rate (" + juce::String (r.sampleRate)
                         + " Hz) is outside 1 Hz to " + juce::String (maxSampleRate, 0) + " Hz");

    in.frames = r.lengthInSamples;
    juce::FileInputStream stream (file);
    // All channels times the bytes per sample: stereo 24-bit gives 6 bytes. A zero here skips the
    // size check.
    const auto bytesPerFrame = (juce::int64) r.numChannels * r.bitsPerSample / 8;
    if (stream.openedOk() && bytesPerFrame > 0)
        if (const auto data = tools::AudioFileLayout::findAudioData (stream))
        {
            // The bytes after the audio data's start in whole frames: 1000044 bytes with the data
            // at 44 and 6 bytes a frame hold 166666 frames. The count is at least 0 when the
            // offset lies past the end.
            const auto heldFrames = std::max<juce::int64> (0, stream.getTotalLength() - data->offset) / bytesPerFrame;
            const auto claimedFrames = (juce::int64) (data->claimedBytes / (juce::uint64) bytesPerFrame);
            if (claimedFrames > heldFrames)
                std::cerr << "braidmix-render: warning: the header of " << file.getFullPathName() << " claims "
                          << juce::String ((double) claimedFrames / r.sampleRate, 2) << " s (" << claimedFrames
                          << " frames), but the file holds " << juce::String ((double) heldFrames / r.sampleRate, 2)
                          << " s (" << heldFrames << " frames); rendering what it holds" << std::endl;
            // The reader's own length is kept when it is the smaller.
            in.frames = std::min (in.frames, heldFrames);
        }
    return in;
}

tools::AudioFileLayout::Container containerFor (const juce::String& outputPath, bool isDefault)
{
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);
    if (target.isDirectory())
        throw ToolError ("cannot write " + target.getFullPathName() + ": is a directory");
    const auto extension = target.getFileExtension().toLowerCase();
    // The default output is always WAV; otherwise ".wav", ".wave" or no extension give WAV and
    // ".aif" or ".aiff" give AIFF, ignoring case.
    if (isDefault || extension == ".wav" || extension == ".wave" || extension.isEmpty())
        return tools::AudioFileLayout::Container::wav;
    if (extension == ".aif" || extension == ".aiff")
        return tools::AudioFileLayout::Container::aiff;
    throw ToolError ("cannot write " + extension + " files: the output's name must end in .wav, .aif or .aiff");
}

int render (const tools::RenderOptions& options)
{
    const auto inputFile = options.input == juce::File() ? findDemoLoop() : options.input;
    auto input = openInput (inputFile);
    const auto sampleRate = input.reader->sampleRate;

    const auto isDefaultOutput = options.output.isEmpty();
    const auto outputPath = isDefaultOutput
                                ? juce::File::getCurrentWorkingDirectory()
                                      .getChildFile (options.input == juce::File() ? "braidmix-demo.wav"
                                                                                   : inputFile.getFileNameWithoutExtension() + "-braidmix.wav")
                                      .getFullPathName()
                                : options.output;

    tools::AudioFileLayout::Output layout;
    layout.container = containerFor (outputPath, isDefaultOutput);
    layout.floatSamples = options.floatOutput;
    layout.numChannels = 2;
    layout.sampleRate = sampleRate;
    layout.numFrames = (juce::uint64) (input.frames + (juce::int64) std::ceil (options.tailSeconds * sampleRate));
    if (layout.floatSamples && layout.container != tools::AudioFileLayout::Container::wav)
        throw ToolError ("--float writes WAV only: name the output .wav, or leave out --float for 24-bit AIFF");
    const auto header = tools::AudioFileLayout::header (layout);
    if (header.isEmpty())
        throw ToolError ("an AIFF file cannot hold " + juce::String ((juce::int64) layout.numFrames)
                         + " frames (4 GB); name the output .wav, which becomes RF64 past 4 GB");

    // The processor, set up the way a host would: state, then preset, then single parameters.
    // Everything that can be refused is checked before the output is touched.
    CreatedFolderSweeper sweeper ({ PresetLibrary::midiPresetFolder(), PresetLibrary::presetFolder() });
    auto processor = std::make_unique<BraidmixAudioProcessor>();
    if (options.stateFile != juce::File())
        processor->applyStateXml (*readStateDocument (options.stateFile, "state file"), true, true);
    if (options.preset.isNotEmpty())
        processor->applyStateXml (*readStateDocument (findPreset (options.preset), "preset"), false, false);
    for (const auto& [id, value] : options.overrides)
        applyOverride (*processor, id, value);

    tools::OutputFile output (outputPath, inputFile, options.force);
    std::ostream& report = output.isStandardOutput() ? std::cerr : std::cout;
    if (tools::AudioFileLayout::needsRf64 (layout))
        std::cerr << "braidmix-render: the output passes 4 GB and is written as RF64" << std::endl;

    const auto block = options.blockSize;
    // The tempo stays fixed for the whole render; no MIDI events are sent.
    RenderPlayHead playHead (options.tempo);
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (sampleRate, block);
    processor->settleGainStages();

    output.write (header.getData(), header.getSize());

    const auto inputLength = input.frames;
    const auto total = (juce::int64) layout.numFrames;
    juce::AudioBuffer<float> buffer ((int) input.reader->numChannels, block);
    juce::AudioBuffer<float> stereo (2, block);
    juce::MidiBuffer midi;
    juce::MemoryBlock encoded;
    ProgressBar progress (! options.quiet);
    float peak = 0.0f;
    juce::int64 clipped = 0;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Fixed blocks with a shorter last one: 1000 frames in blocks of 512 give 512, then 488.
    for (juce::int64 start = 0; start < total; start += block)
    {
        const auto n = (int) std::min<juce::int64> (block, total - start);
        buffer.clear();
        if (start < inputLength)
            input.reader->read (&buffer, 0, (int) std::min<juce::int64> (n, inputLength - start), start, true, true);

        stereo.setSize (2, n, false, false, true);
        stereo.copyFrom (0, 0, buffer, 0, 0, n);
        stereo.copyFrom (1, 0, buffer, buffer.getNumChannels() > 1 ? 1 : 0, 0, n);

        processor->processBlock (stereo, midi);
        playHead.position += n;

        // Every processed sample is written, so the peak is taken over the whole block.
        peak = std::max (peak, stereo.getMagnitude (0, n));
        encoded.reset();
        clipped += tools::AudioFileLayout::encode (stereo, n, layout, encoded);
        output.write (encoded.getData(), encoded.getSize());
        progress.update ((double) (start + n) / (double) std::max<juce::int64> (1, total));
    }
    progress.finish();
    processor->setPlayHead (nullptr);
    output.commit();
    processor.reset();

    // Seconds of output, tail included.
    const auto seconds = (double) total / sampleRate;
    const auto elapsed = std::max (1.0e-3, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    const auto peakDb = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS" : juce::String ("-inf dBFS");
    report << "Rendered " << juce::String (seconds, 2) << " s at " << juce::String (sampleRate, 0) << " Hz in "
           << juce::String (elapsed, 2) << " s (" << juce::String (seconds / elapsed, 1) << "x real time), peak "
           << peakDb << " -> " << output.describe() << std::endl;
    if (clipped > 0)
        std::cerr << "braidmix-render: warning: " << clipped << " of " << total * 2
                  << " samples clipped in the 24-bit output (peak " << peakDb
                  << "); --float keeps them, or lower Output_Amp" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    // argv[0] is skipped and every argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = tools::parseRenderArguments (args);
    if (! parsed.options)
    {
        std::cerr << "braidmix-render: " << parsed.error << "\n\n"
                  << tools::renderUsage();
        // Bad arguments exit with 2 after the usage text; errors later on exit with 1.
        return 2;
    }
    const auto& options = *parsed.options;

    try
    {
        // Several of these can be asked for at once, and each one asked for runs, in this order.
        if (options.showHelp)
            std::cout << tools::renderUsage();
        if (options.showVersion)
            std::cout << "braidmix-render " << BRAIDMIX_VERSION << std::endl;
        if (options.listEffects)
            listEffects();
        if (options.listParameters)
            listParameters();
        if (options.listPresets)
            listPresets();
        // With nothing but lists asked for, no render takes place.
        if (options.onlyLists())
            return 0;

        juce::ScopedJuceInitialiser_GUI juce;
        return render (options);
    }
    catch (const ToolError& e)
    {
        // Every message is prefixed with the program's name, like the warnings during a render.
        std::cerr << "braidmix-render: " << e.what() << std::endl;
    }
    catch (const std::bad_alloc&)
    {
        std::cerr << "braidmix-render: out of memory" << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << "braidmix-render: unexpected error: " << e.what() << std::endl;
    }
    catch (...)
    {
        std::cerr << "braidmix-render: unexpected error" << std::endl;
    }
    return 1;
}
