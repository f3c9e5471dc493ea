// braidmix-render: runs an audio file through the plug-in's own processor, offline.

#include "RenderOptions.h"

#include "core/BraidmixAudioProcessor.h"
#include "core/NestingLimit.h"
#include "core/PresetLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <unistd.h>

using namespace Braidmix;

namespace
{
struct RenderError
{
    juce::String message;
    int exitCode = 1;
};

/** A host transport that plays from sample 0 at a fixed tempo, moved on after every block. */
class RenderPlayHead final : public juce::AudioPlayHead
{
public:
    explicit RenderPlayHead (double bpmToUse) : bpm (bpmToUse) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }

    double bpm;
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
    return { executableFolder().getSiblingFile ("share").getChildFile ("braidmix"),
             executableFolder(),
             juce::File (BRAIDMIX_SOURCE_DIR) };
}

juce::File findDemoLoop()
{
    for (const auto& folder : sharedFolders())
        for (const auto& candidate : { folder.getChildFile ("demo-loop.wav"), folder.getChildFile ("resources/demo/demo-loop.wav") })
            if (candidate.existsAsFile())
                return candidate;
    throw RenderError { "the demo loop was not found; give an input file" };
}

juce::File findPreset (const juce::String& nameOrPath)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (nameOrPath.endsWithIgnoreCase (PresetLibrary::fileExtension) || nameOrPath.containsAnyOf ("/\\"))
    {
        const auto file = cwd.getChildFile (nameOrPath);
        if (! file.existsAsFile())
            throw RenderError { "preset file not found: " + file.getFullPathName() };
        return file;
    }

    const auto fileName = nameOrPath + PresetLibrary::fileExtension;
    juce::Array<juce::File> candidates { PresetLibrary::presetFolder().getChildFile (fileName),
                                         PresetLibrary::midiPresetFolder().getChildFile (fileName) };
    for (const auto& folder : sharedFolders())
        candidates.add (folder.getChildFile ("presets").getChildFile (fileName));

    for (const auto& c : candidates)
        if (c.existsAsFile())
            return c;
    throw RenderError { "unknown preset \"" + nameOrPath + "\": no " + fileName + " in "
                        + PresetLibrary::presetFolder().getFullPathName() };
}

std::unique_ptr<juce::XmlElement> readStateDocument (const juce::File& file, const juce::String& what)
{
    if (! file.existsAsFile())
        throw RenderError { what + " not found: " + file.getFullPathName() };

    // A host state is usually stored the way the host got it: JUCE's binary wrapping. Either form
    // goes through the plug-in's own checks before JUCE's reader sees it.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    auto text = PresetLibrary::textOfBinaryState (data.getData(), data.getSize());
    if (text.isEmpty())
        text = file.loadFileAsString();

    auto xml = PresetLibrary::parseDocument (text);
    if (xml == nullptr && ! NestingLimit::xmlWithinLimit (text.toRawUTF8()))
        throw RenderError { what + " is refused: nested deeper than " + juce::String (NestingLimit::maxDepth)
                            + " levels, or XML of a form the plug-in does not read: " + file.getFullPathName() };
    if (xml == nullptr)
        throw RenderError { what + " is not readable (malformed or not a state document): " + file.getFullPathName() };
    if (! xml->hasTagName ("Braidmix_Saved_Data"))
        throw RenderError { what + " is not a Braidmix state document (root <" + xml->getTagName() + ">): "
                            + file.getFullPathName() };
    return xml;
}

void applyOverride (BraidmixAudioProcessor& processor, const juce::String& id, const juce::String& text)
{
    auto* parameter = processor.parameters.getParameter (id);
    if (parameter == nullptr)
        throw RenderError { "unknown parameter ID \"" + id + "\" (IDs run from x_ctl_0 to y_seq_direction_5, then Input_Amp, Output_Amp, Dry_Wet)" };

    const auto trimmed = text.trim();
    const auto value = trimmed.getDoubleValue();
    const auto& range = parameter->getNormalisableRange();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE") || ! std::isfinite (value))
        throw RenderError { "\"" + text + "\" is not a number for " + id };
    if (value < range.start || value > range.end)
        throw RenderError { juce::String (value) + " is outside " + id + "'s range " + juce::String (range.start) + " to "
                            + juce::String (range.end) };

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
}

class ProgressBar
{
public:
    explicit ProgressBar (bool enabled) : show (enabled && isatty (STDERR_FILENO)) {}

    void update (double fraction)
    {
        const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
        if (! show || percent == lastPercent)
            return;
        lastPercent = percent;
        const int width = 40, filled = percent * width / 100;
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), ' ') << "] "
                  << percent << "%" << std::flush;
    }

    void finish()
    {
        if (show && lastPercent >= 0)
            std::cerr << "\r" << std::string (50, ' ') << "\r" << std::flush;
    }

private:
    bool show;
    int lastPercent = -1;
};

int render (const tools::RenderOptions& options)
{
    const auto input = options.input == juce::File() ? findDemoLoop() : options.input;
    if (! input.existsAsFile())
        throw RenderError { "input file not found: " + input.getFullPathName() };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels == 0)
        throw RenderError { "cannot read " + input.getFullPathName() + " (WAV or AIFF expected)" };

    auto output = options.output;
    if (output == juce::File())
        output = juce::File::getCurrentWorkingDirectory().getChildFile (
            options.input == juce::File() ? "braidmix-demo.wav" : input.getFileNameWithoutExtension() + "-braidmix.wav");
    if (output == input || output.getLinkedTarget() == input.getLinkedTarget())
        throw RenderError { "the output would overwrite the input file: " + input.getFullPathName() };
    if (output.isDirectory() || ! output.getParentDirectory().isDirectory())
        throw RenderError { "cannot write " + output.getFullPathName() };

    // The processor, set up the way a host would: state, then preset, then single parameters.
    BraidmixAudioProcessor processor;
    if (options.stateFile != juce::File())
        processor.applyStateXml (*readStateDocument (options.stateFile, "state file"), true, true);
    if (options.preset.isNotEmpty())
        processor.applyStateXml (*readStateDocument (findPreset (options.preset), "preset"), false, false);
    for (const auto& [id, value] : options.overrides)
        applyOverride (processor, id, value);

    const auto sampleRate = reader->sampleRate;
    const auto block = options.blockSize;
    RenderPlayHead playHead (options.tempo);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, block);

    juce::TemporaryFile temporary (output);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! stream->openedOk())
            throw RenderError { "cannot write " + output.getFullPathName() };
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, options.floatOutput ? 32 : 24, {}, 0));
        if (writer == nullptr)
            throw RenderError { "cannot write " + output.getFullPathName() };
        stream.release(); // the writer owns it now
    }

    const auto inputLength = reader->lengthInSamples;
    const auto total = inputLength + (juce::int64) std::ceil (options.tailSeconds * sampleRate);
    juce::AudioBuffer<float> buffer ((int) std::max (2u, reader->numChannels), block);
    juce::AudioBuffer<float> stereo (2, block);
    juce::MidiBuffer midi;
    ProgressBar progress (! options.quiet);
    float peak = 0.0f;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 start = 0; start < total; start += block)
    {
        const auto n = (int) std::min<juce::int64> (block, total - start);
        buffer.clear();
        if (start < inputLength)
            reader->read (&buffer, 0, (int) std::min<juce::int64> (n, inputLength - start), start, true, true);

        stereo.setSize (2, n, false, false, true);
        stereo.copyFrom (0, 0, buffer, 0, 0, n);
        stereo.copyFrom (1, 0, buffer, reader->numChannels > 1 ? 1 : 0, 0, n);

        processor.processBlock (stereo, midi);
        playHead.position += n;

        peak = std::max (peak, stereo.getMagnitude (0, n));
        if (! writer->writeFromAudioSampleBuffer (stereo, 0, n))
            throw RenderError { "writing " + output.getFullPathName() + " failed" };
        progress.update ((double) (start + n) / (double) std::max<juce::int64> (1, total));
    }
    progress.finish();
    processor.setPlayHead (nullptr);

    writer.reset();
    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderError { "cannot write " + output.getFullPathName() };

    const auto seconds = (double) total / sampleRate;
    const auto elapsed = std::max (1.0e-3, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    const auto peakDb = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS" : juce::String ("-inf dBFS");
    std::cout << "Rendered " << juce::String (seconds, 2) << " s at " << juce::String (sampleRate, 0) << " Hz in "
              << juce::String (elapsed, 2) << " s (" << juce::String (seconds / elapsed, 1) << "x real time), peak "
              << peakDb << " -> " << output.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = tools::parseRenderArguments (args);
    if (! parsed.options)
    {
        std::cerr << "braidmix-render: " << parsed.error << "\n\n"
                  << tools::renderUsage();
        return 2;
    }
    if (parsed.options->showHelp)
    {
        std::cout << tools::renderUsage();
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        return render (*parsed.options);
    }
    catch (const RenderError& e)
    {
        std::cerr << "braidmix-render: " << e.message << std::endl;
        return e.exitCode;
    }
}
