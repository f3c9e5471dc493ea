/*
 * Renders one audio file offline through a BraidmixAudioProcessor and streams the encoded result
 * into the output file. render picks the input (or the demo loop) and the output name, and derives
 * the output layout and its header. It then sets up the processor from the state file, preset,
 * overrides, trigger, quality and MIDI file, and opens the output only after that. The block loop
 * reads the input and copies mono to both channels. It moves RenderPlayHead on, hands the
 * processor MIDI and tempo changes on time, drops the latency samples from the front, and encodes
 * and writes what is kept. The output is committed before the report of length, speed, peak and
 * clipping.
 */
#include "RenderLoop.h"

#include "AudioFileLayout.h"
#include "MidiInput.h"
#include "OutputFile.h"
#include "ParameterOverride.h"
#include "PresetLookup.h"
#include "ProgressBar.h"
#include "RenderInput.h"

#include "core/BraidmixAudioProcessor.h"

#include <iostream>

namespace Braidmix::tools
{

namespace
{
    /** A host transport that plays from sample 0 at a fixed tempo, moved on after every block. */
    class RenderPlayHead final : public juce::AudioPlayHead
    {
    public:
        explicit RenderPlayHead (double bpmToUse) : bpm (bpmToUse) {}

        // Always reports playing, with the bpm and sample position that render sets between
        // blocks.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setTimeInSamples (position);
            info.setIsPlaying (true);
            return info;
        }

        // Public so that render can set it before each block from the MIDI file's tempo map.
        double bpm;
        // Counts every sample processed, including the latency samples that are cut from the
        // output.
        juce::int64 position = 0;
    };

    // The default output is always WAV whatever its name; otherwise the extension decides,
    // ignoring case: "mix.AIFF" gives AIFF, "mix" gives WAV and "mix.mp3" throws.
    AudioFileLayout::Container containerFor (const juce::String& outputPath, bool isDefault)
    {
        const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);
        if (target.isDirectory())
            throw ToolError ("cannot write " + target.getFullPathName() + ": is a directory");
        const auto extension = target.getFileExtension().toLowerCase();
        if (isDefault || extension == ".wav" || extension == ".wave" || extension.isEmpty())
            return AudioFileLayout::Container::wav;
        if (extension == ".aif" || extension == ".aiff")
            return AudioFileLayout::Container::aiff;
        throw ToolError ("cannot write " + extension + " files: the output's name must end in .wav, .aif or .aiff");
    }

} // namespace

int render (const RenderOptions& options)
{
    // An empty File in the options means no input was given, and then the demo loop is rendered.
    const auto inputFile = options.input == juce::File() ? findDemoLoop() : options.input;
    auto input = openInput (inputFile);
    const auto sampleRate = input.reader->sampleRate;

    // A default output lands in the working folder: input "drums.aif" gives "drums-braidmix.wav",
    // the demo loop gives "braidmix-demo.wav".
    const auto isDefaultOutput = options.output.isEmpty();
    const auto outputPath = isDefaultOutput
                                ? juce::File::getCurrentWorkingDirectory()
                                      .getChildFile (options.input == juce::File() ? "braidmix-demo.wav"
                                                                                   : inputFile.getFileNameWithoutExtension() + "-braidmix.wav")
                                      .getFullPathName()
                                : options.output;

    AudioFileLayout::Output layout;
    layout.container = containerFor (outputPath, isDefaultOutput);
    layout.floatSamples = options.floatOutput;
    layout.numChannels = 2;
    layout.sampleRate = sampleRate;
    // The tail is rounded up to whole frames and added to the input: 48000 frames at 48 kHz with a
    // 1.5 s tail give 48000 + 72000 = 120000. The latency is not counted here, because it is
    // rendered extra and cut.
    layout.numFrames = (juce::uint64) (input.frames + (juce::int64) std::ceil (options.tailSeconds * sampleRate));
    if (layout.floatSamples && layout.container != AudioFileLayout::Container::wav)
        throw ToolError ("--float writes WAV only: name the output .wav, or leave out --float for 24-bit AIFF");
    // An empty header means the layout cannot be written, which the message below puts down to an
    // AIFF past 4 GB.
    const auto header = AudioFileLayout::header (layout);
    if (header.isEmpty())
        throw ToolError ("an AIFF file cannot hold " + juce::String ((juce::int64) layout.numFrames)
                         + " frames (4 GB); name the output .wav, which becomes RF64 past 4 GB");

    // The processor, set up the way a host would: state, then preset, then single parameters.
    // Everything that can be refused is checked before the output is touched. Like any instance,
    // the processor gives a new user the factory library, which the preset names are looked up in.
    auto processor = std::make_unique<BraidmixAudioProcessor>();
    // The state file comes first, so that a preset and single overrides applied after it win over
    // it.
    if (options.stateFile != juce::File())
        processor->applyStateXml (*readStateDocument (options.stateFile, "state file"), true, true);
    if (options.preset.isNotEmpty())
        processor->applyStateXml (*readStateDocument (findPreset (options.preset), "preset"), false, false);
    for (const auto& [id, value] : options.overrides)
        applyOverride (*processor, id, value);
    // The result of fromName is used without a check, so the name must be one it knows.
    if (options.trigger.isNotEmpty())
        processor->setSequencerTrigger (*SequencerTrigger::fromName (options.trigger));
    if (options.highQuality.has_value())
        processor->setHighQuality (*options.highQuality);
    // Without a MIDI file there are no events and a single tempo from sample 0; with one, the
    // tempo option is passed only when the user gave it.
    const auto midiInput = options.midiFile != juce::File()
                               ? readMidiFile (options.midiFile, sampleRate,
                                               options.tempoGiven ? std::optional<double> (options.tempo) : std::nullopt)
                               : MidiInput { {}, { { 0, options.tempo } } };

    OutputFile output (outputPath, inputFile, options.force);
    // When the audio goes to the standard output, the report goes to the standard error so that it
    // does not mix into the audio bytes.
    std::ostream& report = output.isStandardOutput() ? std::cerr : std::cout;
    if (AudioFileLayout::needsRf64 (layout))
        std::cerr << "braidmix-render: the output passes 4 GB and is written as RF64" << std::endl;

    const auto block = options.blockSize;
    RenderPlayHead playHead (midiInput.tempoAt (0));
    processor->setPlayHead (&playHead);
    // The play head is set before prepareToPlay, so the processor has its transport from the first
    // block on.
    processor->prepareToPlay (sampleRate, block); // the gains and the mix start at their settings

    // The header goes out before any samples; its frame count already holds the tail but not the
    // latency.
    output.write (header.getData(), header.getSize());

    const auto inputLength = input.frames;
    const auto total = (juce::int64) layout.numFrames;
    // High quality delays everything by the latency a host would make up for: it is rendered on
    // past the end and cut from the start, so the output lines up with the input.
    const auto latency = (juce::int64) processor->getLatencySamples();
    juce::AudioBuffer<float> buffer ((int) input.reader->numChannels, block);
    juce::AudioBuffer<float> stereo (2, block);
    juce::MidiBuffer midi;
    juce::MemoryBlock encoded;
    ProgressBar progress (! options.quiet);
    float peak = 0.0f;
    juce::int64 clipped = 0;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    auto nextEvent = midiInput.events.begin();
    // Rendering runs latency frames past the total so that exactly total frames are written after
    // the cut: with a total of 120000 and a latency of 64, 120064 frames are processed and the
    // first 64 are dropped.
    const auto length = total + latency;
    for (juce::int64 start = 0; start < length;)
    {
        // A block ends where the MIDI file's tempo changes, so the host's new tempo starts on time.
        auto end = std::min<juce::int64> (start + block, length);
        // A change of 0 is taken as no change ahead. Block 512 from 0 with a tempo change at 300
        // gives a 300-frame block, and the next block starts at 300 with the new tempo.
        if (const auto change = midiInput.nextTempoChangeAfter (start); change > 0)
            end = std::min (end, change);
        const auto n = (int) (end - start);
        playHead.bpm = midiInput.tempoAt (start);

        midi.clear();
        // The iterator lives across blocks, so each event is sent once, with its offset from the
        // block's start; this relies on the events being in sample order.
        for (; nextEvent != midiInput.events.end() && nextEvent->sample < start + n; ++nextEvent)
            midi.addEvent (nextEvent->message, (int) (nextEvent->sample - start));

        // Cleared first, so that past the input's end (the tail) and after a short read the block
        // holds silence.
        buffer.clear();
        if (start < inputLength)
            input.reader->read (&buffer, 0, (int) std::min<juce::int64> (n, inputLength - start), start, true, true);

        // The block may be shorter than blockSize, and the buffer keeps its allocation when it
        // shrinks to n frames.
        stereo.setSize (2, n, false, false, true);
        stereo.copyFrom (0, 0, buffer, 0, 0, n);
        // A mono input feeds its only channel to both sides.
        stereo.copyFrom (1, 0, buffer, buffer.getNumChannels() > 1 ? 1 : 0, 0, n);

        processor->processBlock (stereo, midi);
        playHead.position += n;

        // The part of this block still inside the latency: latency 64 and start 0 with n 512 give
        // 64, and from start 512 on the clamp gives 0.
        const auto skipped = (int) std::clamp<juce::int64> (latency - start, 0, n);
        // Refers to stereo's own samples from skipped onward, without copying, so peak and
        // encoding see only what is written.
        const juce::AudioBuffer<float> kept (stereo.getArrayOfWritePointers(), 2, skipped, n - skipped);
        peak = std::max (peak, kept.getMagnitude (0, n - skipped));
        encoded.reset();
        // encode returns how many samples it clipped, which is summed over the render for the
        // warning.
        clipped += AudioFileLayout::encode (kept, n - skipped, layout, encoded);
        output.write (encoded.getData(), encoded.getSize());
        progress.update ((double) (start + n) / (double) std::max<juce::int64> (1, length));
        // Moves to end rather than adding blockSize, because tempo changes can shorten a block.
        start = end;
    }
    progress.finish();
    processor->setPlayHead (nullptr);
    output.commit();
    processor.reset();

    // The length reported is the written one, without the latency.
    const auto seconds = (double) total / sampleRate;
    // Elapsed time is at least 1 ms, so the real-time ratio never divides by zero.
    const auto elapsed = std::max (1.0e-3, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);
    // A silent output is reported as -inf instead of passing 0 to gainToDecibels.
    const auto peakDb = peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS" : juce::String ("-inf dBFS");
    report << "Rendered " << juce::String (seconds, 2) << " s at " << juce::String (sampleRate, 0) << " Hz in "
           << juce::String (elapsed, 2) << " s (" << juce::String (seconds / elapsed, 1) << "x real time), peak "
           << peakDb << " -> " << output.describe() << std::endl;
    // The count of samples covers both channels, hence total * 2.
    if (clipped > 0)
        std::cerr << "braidmix-render: warning: " << clipped << " of " << total * 2
                  << " samples clipped in the 24-bit output (peak " << peakDb
                  << "); --float keeps them, or lower Output_Amp" << std::endl;
    return 0;
}

} // namespace Braidmix::tools
