// braidmix-render end to end: its output against the VST3 bundle run in-process, and its errors.

#include "AudioFileLayout.h"
#include "support/NoiseSource.h"
#include "host/Vst3Bundle.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs the render tool as a child process and checks its output files, messages and exit status
// against what the plug-in does when driven the same way in-process. runRender covers plain runs
// through juce::ChildProcess. RenderProcess spawns the tool with posix_spawn when a test needs its
// own environment, a terminal as the error stream, or the child's pid for signals; it reads the
// inherited environment through environ. The remaining helpers build inputs and compare results:
// WAV writing and reading, exact sample comparison, a fixed-tempo play head, a deterministic test
// signal, raw chunk offsets and folder listings. Each test works inside its own TempFolder, so no
// test sees another's files.
extern char** environ;

namespace
{
// The tool's exit code together with its standard output and error, which arrive combined in one
// string.
struct RunResult
{
    int exitCode;
    juce::String output;
};

// Starts the tool with the given arguments after its path and collects everything it prints. A
// failure to start is reported as exit code -1 with a fixed text, so no test mistakes it for
// success.
RunResult runRender (const juce::StringArray& arguments)
{
    juce::StringArray command { BRAIDMIX_RENDER_PATH };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    // The output is read to the end before waiting, so a child that fills its output pipe cannot
    // stall while nobody reads it.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    // If the 60 s wait runs out, this is whatever exit code juce::ChildProcess reports for a
    // process that is still running.
    return { (int) process.getExitCode(), text };
}

/** braidmix-render started by hand, for what juce::ChildProcess cannot do: an environment of its
    own, a terminal as its error stream, a signal while it runs. */
class RenderProcess
{
public:
    // Both output streams go to one pipe unless errorStream is a valid descriptor, in which case
    // standard error goes there and only standard output is captured. Entries in environment
    // replace inherited variables of the same name.
    RenderProcess (const juce::StringArray& arguments, const juce::StringPairArray& environment = {}, int errorStream = -1)
    {
        int pipeEnds[2];
        // If the pipe cannot be made, pid stays -1 and no process is started; tests check pid or
        // the status returned by wait.
        if (pipe (pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // When errorStream is -1, standard output and error are both duplicated from the pipe's
        // write end, so output holds the two interleaved.
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, errorStream >= 0 ? errorStream : pipeEnds[1], STDERR_FILENO);
        // The child closes its copy of the read end. Otherwise the read end would stay open in the
        // child for its whole run.
        posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);

        std::vector<std::string> argStrings { BRAIDMIX_RENDER_PATH }, envStrings;
        for (const auto& a : arguments)
            argStrings.push_back (a.toStdString());
        // Each inherited variable is copied unless environment has a value for its name. The
        // overrides are then appended, so every name appears once.
        for (auto** e = environ; *e != nullptr; ++e)
            if (! environment.containsKey (juce::String (*e).upToFirstOccurrenceOf ("=", false, false)))
                envStrings.emplace_back (*e);
        for (const auto& key : environment.getAllKeys())
            envStrings.push_back ((key + "=" + environment[key]).toStdString());
        // The pointers point into the strings' own buffers, so argStrings and envStrings must stay
        // alive and unchanged until posix_spawn returns. The null entry ends each array as execve
        // requires.
        auto pointers = [] (std::vector<std::string>& strings) {
            std::vector<char*> p;
            for (auto& str : strings)
                p.push_back (str.data());
            p.push_back (nullptr);
            return p;
        };
        auto argv = pointers (argStrings), envp = pointers (envStrings);
        // A failed spawn leaves pid at -1; the destructor then does not wait, and the tests'
        // ASSERT_GT on pid catches it.
        if (posix_spawn (&pid, BRAIDMIX_RENDER_PATH, &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        // The parent drops its write end, so reading the read end reaches end-of-file once the
        // child, and anything it passed the pipe to, has closed theirs.
        close (pipeEnds[1]);
        outputFd = pipeEnds[0];
    }

    // Reaps a child the test never waited for, such as when an ASSERT returned early, so no
    // process outlives the test object.
    ~RenderProcess()
    {
        if (pid > 0)
            wait();
    }

    /** The wait status; the program's standard output and error are in output. */
    int wait()
    {
        // Drains the pipe until end-of-file before waitpid. Waiting first could block forever on a
        // child that is stuck writing to a full pipe.
        char buffer[4096];
        for (ssize_t n; (n = read (outputFd, buffer, sizeof (buffer))) > 0;)
            bytes.append (buffer, (size_t) n);
        close (outputFd);
        output = bytes.toString();
        int status = -1;
        // Returns the raw wait status rather than an exit code. A normal exit 0 gives 0; callers
        // use WIFSIGNALED and WTERMSIG for deaths by signal.
        waitpid (pid, &status, 0);
        pid = -1;
        return status;
    }

    // Public so a test can send a signal to the running child; it is reset to -1 after wait.
    pid_t pid = -1;
    // The raw captured bytes, kept for binary output such as a WAV written to standard output;
    // output is the same data as text.
    juce::MemoryBlock bytes;
    juce::String output;

private:
    int outputFd = -1;
};

// A uniquely named scratch directory that is removed with everything in it when the object goes
// out of scope. operator/ names a child path without creating it.
class TempFolder
{
public:
    // createTempFile only picks an unused name; createDirectory then turns that name into the
    // folder.
    TempFolder() : folder (juce::File::createTempFile ("braidmix-render-test"))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder;
};

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // Removes any earlier file first, because a juce::FileOutputStream opened on an existing file
    // writes after its old contents.
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer now owns the stream. Releasing only after the null check means a failed writer
    // leaves the stream to be freed by the unique_ptr. The writer finishes the header when it is
    // destroyed at the end of the function.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Reads every frame of any format JUCE's basic formats can parse into a float buffer, and
// optionally reports the file's sample rate.
juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // An unreadable file yields an empty buffer with no channels, so callers' sample-count
    // assertions fail instead of crashing.
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return audio;
}

// Exact comparison of the bit patterns, so -0.0 and 0.0 count as different. Buffers of different
// shape are never equal.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

/** A transport at a fixed tempo, moved on by the caller. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    // Reports a playing transport at bpm, positioned at position. Tests advance position by each
    // block's length after processBlock, as a host's transport would.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }
    double bpm = 120.0;
    juce::int64 position = 0;
};

// Deterministic stereo test material: a seeded noise source makes every call with the same n
// return the same samples, so the tool and the in-process plug-in get identical input.
juce::AudioBuffer<float> testSignal (int n)
{
    juce::AudioBuffer<float> audio (2, n);
    braidmix_test::NoiseSource rng (5);
    for (int i = 0; i < n; ++i)
    {
        // A sine whose level switches every 6000 samples: at i = 5999, (5999 / 6000) % 2 is 0 and
        // the gain is 0.4; at i = 6000 it is 1, giving 0.4 × 0.2 = 0.08. The steps exercise
        // anything that reacts to level.
        const auto tone = 0.4f * std::sin (0.031f * (float) i) * (((i / 6000) % 2) == 0 ? 1.0f : 0.2f);
        audio.setSample (0, i, tone + 0.05f * rng.nextFloat (0.5f));
        audio.setSample (1, i, 0.7f * tone - 0.05f * rng.nextFloat (0.5f));
    }
    return audio;
}

/** The offset of a chunk's size field in a RIFF or AIFF file: just after the first occurrence of its tag. */
size_t chunkSizeOffset (const juce::MemoryBlock& file, const char* tag)
{
    // The search runs over the raw bytes, so the first match wins even if the same four bytes
    // happen to occur inside sample data.
    const auto text = std::string (static_cast<const char*> (file.getData()), file.getSize());
    const auto at = text.find (tag);
    // A return of 0 means the tag was not found. A real offset is at least 4, so 0 can serve as
    // the sentinel. Example: in a plain WAV, "fmt " begins at byte 12, giving 16.
    return at == std::string::npos ? 0 : at + 4;
}

juce::MemoryBlock loadBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Parses an in-memory file with the basic formats. It returns null when no format recognises the
// bytes.
std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::MemoryBlock& data)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The stream keeps its own copy of data, so the reader stays valid after the caller's
    // MemoryBlock goes away.
    return std::unique_ptr<juce::AudioFormatReader> (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, true)));
}

/** Everything in a folder, hidden files and subfolders included, relative to it. */
juce::StringArray contentsOf (const juce::File& folder)
{
    juce::StringArray names;
    // Searches recursively and records paths relative to the folder, so two listings of the same
    // tree compare equal wherever it lives.
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        names.add (f.getRelativePathFrom (folder));
    // A case-sensitive sort makes the list independent of the order the file system returns
    // entries in.
    names.sort (false);
    return names;
}

// lstat inspects the path itself without following a symbolic link, so a link is reported as
// S_IFLNK rather than as its target's kind.
bool isKind (const juce::File& file, mode_t kind)
{
    struct stat st;
    return lstat (file.getFullPathName().toRawUTF8(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// The factory preset the tool is given by full path, and the state loaded into the in-process
// instance, in the first test.
const juce::File presetFile (juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/Wide Ping Pong.brxp"));
} // namespace

// Renders three seconds through the tool, then drives the bundle in-process with the same preset,
// tempo, block size and Dry/Wet, and requires every output sample to be identical.
TEST (RenderTool, MatchesTheVst3BundleSampleForSample)
{
    TempFolder temp;
    const double sr = 48000.0;
    // n = 144077 frames, which is 562 full blocks of 256 and a last block of 205, so the
    // partial-block path is compared too.
    const int block = 256, n = 3 * 48000 + 77;
    const auto input = testSignal (n);
    writeWav (temp / "in.wav", input, sr, 32);
    ASSERT_TRUE (presetFile.existsAsFile());

    const auto result = runRender ({ (temp / "in.wav").getFullPathName(), "--preset", presetFile.getFullPathName(),
                                     "--output", (temp / "out.wav").getFullPathName(), "--float", "--block",
                                     juce::String (block), "--tempo", "128", "--set", "Dry_Wet=80", "--quiet" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("real time")) << result.output;
    const auto rendered = readWav (temp / "out.wav");
    ASSERT_EQ (rendered.getNumSamples(), n);

    // The same processing in-process, through the bundle as a host loads it.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BRAIDMIX_VST3_PATH);
    ASSERT_FALSE (found.isEmpty());
    juce::String error;
    // The first description found in the bundle is used; the test assumes it is the effect itself.
    auto plugin = format.createInstanceFromDescription (*found[0], sr, block, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto xml = juce::parseXML (presetFile);
    ASSERT_NE (xml, nullptr);
    // A hosted VST3's state is the host's wrapping of the component's own data: give the
    // component the preset as the plug-in stores its state.
    juce::MemoryBlock componentState;
    // Wrapped twice: the preset XML becomes the component's binary state, which is base64 text
    // inside an IComponent element of a VST3PluginState document, which is serialised again for
    // setStateInformation.
    juce::AudioProcessor::copyXmlToBinary (*xml, componentState);
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    // Dry/Wet is set through its normalised value 0.8, which the test pairs with the tool's --set
    // Dry_Wet=80.
    for (auto* p : plugin->getParameters())
        if (p->getName (100) == "Dry/Wet")
            p->setValueNotifyingHost (0.8f);

    TestPlayHead head;
    head.bpm = 128.0;
    // The play head is attached before prepareToPlay so the instance sees 128 BPM from its first
    // block, as the tool's --tempo 128 does.
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (sr, block);

    // The tool and a host's instance both start with the gains and the mix at their settings:
    // the two agree to the bit from the first sample.
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int mismatches = 0, compared = 0;
    float largest = 0.0f;
    // Each block's input is copied into the start of one reused buffer, and the output is compared
    // with the tool's output at the same frame offsets.
    for (int start = 0; start < n; start += block)
    {
        const auto len = std::min (block, n - start);
        // A view over the first len frames of buffer, without copying, so a short last block is
        // processed at its real length.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, len);
        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, input, c, start, len);
        plugin->processBlock (view, midi);
        head.position += len;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < len; ++i)
            {
                const auto d = std::abs (view.getSample (c, i) - rendered.getSample (c, start + i));
                largest = std::max (largest, d);
                // Any nonzero difference counts, not only large ones; largest is reported only to
                // show how far apart a failing run is.
                mismatches += d != 0.0f ? 1 : 0;
                ++compared;
            }
    }
    plugin->setPlayHead (nullptr);
    EXPECT_EQ (compared, 2 * n);
    EXPECT_EQ (mismatches, 0) << "largest difference " << largest;
    // Guards against a trivial match: two silent outputs would also agree sample for sample.
    EXPECT_GT (rendered.getMagnitude (0, n), 0.01f);
}

// Two bars of notes from a MIDI file with its own tempo, restarting the sequencers: the tool's render
// equals the VST3 bundle's with the same notes sent through its MIDI input at their samples.
TEST (RenderTool, MidiFileNotesPlayAsTheVst3PlaysThem)
{
    // Uses a MIDI file's tempo and notes: the tool's render must equal the in-process instance fed
    // the same notes at the matching sample offsets.
    TempFolder temp;
    const double sr = 48000.0;
    // At 100 BPM a quarter lasts 0.6 s, which is 28800 samples at 48 kHz; divided over 960 ticks,
    // that is exactly 30 samples per tick, so every tick lands on a whole sample.
    constexpr int ticksPerQuarter = 960, samplesPerTick = 30; // 100 BPM at 48 kHz: 0.6 s a quarter
    const int bar = 4 * ticksPerQuarter * samplesPerTick;
    // One bar is 4 × 960 × 30 = 115200 samples, so n = 233400 frames: two bars plus 3000 frames
    // after the last event.
    const int n = 2 * bar + 3000;
    const auto input = testSignal (n);
    writeWav (temp / "in.wav", input, sr, 32);

    // Notes on and between the beats, one at the very start, two on one tick, a velocity-0 release.
    const std::vector<std::pair<int, juce::MidiMessage>> notes {
        { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 700, juce::MidiMessage::noteOff (1, 60) },
        { 1440, juce::MidiMessage::noteOn (2, 62, (juce::uint8) 90) },
        { 1440, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90) },
        { 2000, juce::MidiMessage::noteOn (2, 62, (juce::uint8) 0) },
        { 3000, juce::MidiMessage::controllerEvent (1, 1, 64) },
        { 4 * ticksPerQuarter + 333, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 70) },
        { 6 * ticksPerQuarter + 1, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 70) },
        { 7 * ticksPerQuarter + 480, juce::MidiMessage::noteOff (1, 50) },
    };
    {
        // The tempo event of 600000 microseconds per quarter is 100 BPM, the same tempo that
        // samplesPerTick assumes.
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0.0);
        for (const auto& [tick, message] : notes)
            track.addEvent (message, (double) tick);
        // Links each note-on with its note-off before the sequence is written to the file.
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);
        file.addTrack (track);
        juce::FileOutputStream stream (temp / "two-bars.mid");
        ASSERT_TRUE (file.writeTo (stream));
    }

    auto preset = juce::parseXML (presetFile);
    ASSERT_NE (preset, nullptr);
    // The echoing chain is applied to a copy of the factory preset, written to the temp folder and
    // given to every run below.
    braidmix_test::setUpEchoingChain (*preset);
    ASSERT_TRUE (preset->writeTo (temp / "echoing.brxp"));

    // Every run uses block size 300, unlike the 256 used in-process, so the match below must hold
    // across different block sizes.
    const auto run = [&] (const juce::StringArray& extra) {
        juce::StringArray args { (temp / "in.wav").getFullPathName(), "--preset", (temp / "echoing.brxp").getFullPathName(),
                                 "--output", (temp / "out.wav").getFullPathName(), "--float", "--block", "300", "--quiet" };
        args.addArray (extra);
        const auto result = runRender (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return readWav (temp / "out.wav");
    };
    // The same preset and trigger mode with no notes, used as the reference for showing that the
    // notes change the output.
    const auto withoutNotes = run ({ "--tempo", "100", "--set-trigger", "note" });
    const auto rendered = run ({ "--midi", (temp / "two-bars.mid").getFullPathName(), "--set-trigger", "note" });
    ASSERT_EQ (rendered.getNumSamples(), n);
    // The file's own tempo, or the same one given: ticks land on the same samples.
    const auto atGivenTempo = run ({ "--midi", (temp / "two-bars.mid").getFullPathName(), "--tempo", "100", "--set-trigger", "NOTE" });
    EXPECT_TRUE (sameSamples (atGivenTempo, rendered));

    const int block = 256;
    // The instance is created at 48 kHz with 256-frame blocks, matching the prepareToPlay call
    // below.
    auto plugin = braidmix_test::loadVst3Bundle (sr, block);
    ASSERT_NE (plugin, nullptr);
    // Set on the XML before it is serialised, so the instance starts in note-trigger mode, as the
    // tool's --set-trigger note puts it.
    preset->setAttribute ("Sequencer_Trigger", "Note"); // the host state of an instance set to notes
    juce::MemoryBlock componentState;
    juce::AudioProcessor::copyXmlToBinary (*preset, componentState);
    braidmix_test::setVst3ComponentState (*plugin, componentState.getData(), componentState.getSize());
    TestPlayHead head;
    head.bpm = 100.0;
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (sr, block);

    juce::AudioBuffer<float> buffer (2, block);
    int mismatches = 0, changedByNotes = 0;
    // Per block, only the events whose sample position tick × 30 falls inside [start, start + len)
    // are added, at their offset in the block. Example: tick 4173 falls at sample 125190, which is
    // offset 6 in the block starting at 125184.
    for (int start = 0; start < n; start += block)
    {
        const auto len = std::min (block, n - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, len);
        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, input, c, start, len);
        juce::MidiBuffer midi;
        // A new MidiBuffer for each block, so no event is delivered twice.
        for (const auto& [tick, message] : notes)
            if (const auto at = tick * samplesPerTick; at >= start && at < start + len)
                midi.addEvent (message, at - start);
        plugin->processBlock (view, midi);
        head.position += len;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < len; ++i)
            {
                mismatches += view.getSample (c, i) != rendered.getSample (c, start + i) ? 1 : 0;
                changedByNotes += rendered.getSample (c, start + i) != withoutNotes.getSample (c, start + i) ? 1 : 0;
            }
    }
    plugin->setPlayHead (nullptr);
    EXPECT_EQ (mismatches, 0);
    // More than half of all samples must differ from the render without notes, so a tool that
    // ignored the MIDI file would fail here.
    EXPECT_GT (changedByNotes, n / 2);
}

// With no input file, the tool is expected to render the demo loop: output as long as the loop,
// audible, never at or beyond full scale, and clearly different from the loop itself.
TEST (RenderTool, DemoLoopThroughDubbed1IsAudibleUnclippedAndProcessed)
{
    TempFolder temp;
    // The preset is given by full path to the factory file, not by name.
    const auto result = runRender ({ "--preset", juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/Dubbed1.brxp").getFullPathName(),
                                     "--output", (temp / "demo.wav").getFullPathName(), "--quiet" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // The reference loop is read from the source tree to obtain the length the output must have
    // and the dry signal to differ from.
    const auto demo = readWav (juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("resources/demo/demo-loop.wav"));
    const auto out = readWav (temp / "demo.wav");
    ASSERT_EQ (out.getNumSamples(), demo.getNumSamples());
    EXPECT_GT (out.getRMSLevel (0, 0, out.getNumSamples()), 0.01f);

    int clipped = 0;
    double difference = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            clipped += std::abs (out.getSample (c, i)) >= 1.0f ? 1 : 0;
            difference += std::abs (out.getSample (c, i) - demo.getSample (c, i));
        }
    EXPECT_EQ (clipped, 0);
    // The mean absolute difference over both channels, divided by the frame count, must exceed
    // 0.01, so an output that passes the input through fails.
    EXPECT_GT (difference / out.getNumSamples(), 0.01);
}

// Each malformed input, option or output path must give a nonzero exit and a message containing
// the expected phrase. Afterwards nothing may have been written, replaced or left behind in the
// folder.
TEST (RenderTool, RefusesBadInputsWithAClearMessage)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
    // Read as text only so the file can be compared byte for byte after all the failing runs.
    const auto inputBefore = (temp / "in.wav").loadFileAsString();
    (temp / "not-audio.wav").replaceWithText ("this is not audio");
    (temp / "truncated.brxp").replaceWithText ("<?xml version=\"1.0\"?>\n<Braidmix_Saved_Data><Braidmix><PARAM id=");
    (temp / "wrong-root.brxp").replaceWithText ("<Something_Else/>");
    (temp / "garbage.state").replaceWithText ("VC2!\x01\x02 garbage");
    // A million levels: JUCE's reader, which recurses per level, overflowed even an 8 MB stack.
    const auto deepText = "<Braidmix_Saved_Data>" + juce::String::repeatedString ("<a>", 1000000)
                          + juce::String::repeatedString ("</a>", 1000000) + "</Braidmix_Saved_Data>";
    (temp / "deep.brxp").replaceWithText (deepText);
    {
        // The same over-deep XML as deep.brxp, inside a chunk made of a 32-bit tag, a 32-bit
        // length and the text, so the state path meets the same nesting.
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        // The length is the UTF-8 byte count, which is what operator<< writes for deepText.
        chunk.writeInt ((int) deepText.getNumBytesAsUTF8());
        chunk << deepText;
        (temp / "deep.state").replaceWithData (chunk.getData(), chunk.getDataSize());
    }

    writeWav (temp / "six.wav", juce::AudioBuffer<float> (6, 480), 48000.0, 16);
    {
        // A header claiming 65535 channels: a buffer for that many once ended in std::bad_alloc.
        writeWav (temp / "many.wav", testSignal (480), 48000.0, 16);
        auto bytes = loadBytes (temp / "many.wav");
        // The offset after "fmt " is its size field: 4 more bytes skip that field, and 2 more skip
        // the format tag. This reaches the 16-bit channel count, which is then set to 0xffff
        // little-endian, 65535.
        const auto at = chunkSizeOffset (bytes, "fmt ") + 4 + 2;
        static_cast<juce::uint8*> (bytes.getData())[at] = 0xff;
        static_cast<juce::uint8*> (bytes.getData())[at + 1] = 0xff;
        (temp / "many.wav").replaceWithData (bytes.getData(), bytes.getSize());
    }
    (temp / "read-only.wav").replaceWithText ("keep me");
    (temp / "read-only.wav").setReadOnly (true);
    (temp / "not-midi.mid").replaceWithText ("MThd but not really");

    const auto in = (temp / "in.wav").getFullPathName();
    const auto out = (temp / "out.wav").getFullPathName();
    // Taken after every fixture exists, so the final comparison shows that the failed runs created
    // nothing, not even a temporary file.
    const auto filesBefore = contentsOf (temp.folder);
    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // Every case names an existing output path or none, and each one must fail before out.wav
    // comes into existence.
    const Case cases[] = {
        { { (temp / "missing.wav").getFullPathName(), "-o", out }, "not found" },
        { { (temp / "not-audio.wav").getFullPathName(), "-o", out }, "cannot read" },
        { { in, "-o", out, "--preset", "No Such Preset" }, "unknown preset" },
        { { in, "-o", out, "--preset", (temp / "truncated.brxp").getFullPathName() }, "not readable" },
        { { in, "-o", out, "--preset", (temp / "wrong-root.brxp").getFullPathName() }, "not a Braidmix state" },
        { { in, "-o", out, "--state", (temp / "garbage.state").getFullPathName() }, "not readable" },
        { { in, "-o", out, "--preset", (temp / "deep.brxp").getFullPathName() }, "nested deeper than 32 levels" },
        { { in, "-o", out, "--state", (temp / "deep.state").getFullPathName() }, "nested deeper than 32 levels" },
        { { in, "-o", out, "--set", "Wet_Dry=50" }, "unknown parameter ID" },
        { { in, "-o", out, "--set", "Dry_Wet=150" }, "outside Dry_Wet's range" },
        { { in, "-o", out, "--set", "Dry_Wet=loud" }, "not a number" },
        { { in, "-o", (temp / "no/such/folder/out.wav").getFullPathName() }, "cannot write" },
        { { in, "-o", in }, "overwrite the input" },
        { { in, "--tempo", "5" }, "tempo" },
        { { in, "--tempo", "1e2x" }, "tempo" },
        { { in, "--frobnicate" }, "unknown option" },
        { { in, "-o", out, "--midi", (temp / "not-midi.mid").getFullPathName() }, "not a standard MIDI file" },
        { { in, "-o", out, "--midi", (temp / "missing.mid").getFullPathName() }, "not found" },
        { { in, "-o", out, "--set-trigger", "sometimes" }, "--set-trigger takes host, note or gate" },
        // Numbers are whole or nothing.
        { { in, "-o", out, "--set", "Dry_Wet=1-2" }, "\"1-2\" is not a number" },
        { { in, "-o", out, "--set", "Dry_Wet=5e" }, "\"5e\" is not a number" },
        { { in, "-o", out, "--set", "Dry_Wet=--5" }, "\"--5\" is not a number" },
        { { in, "-o", out, "--set", "Dry_Wet=" }, "is not a number" },
        { { in, "-o", out, "--set", "fx_type_ctl_0=2.5" }, "whole numbers" },
        { { in, "-o", out, "--set", "fx_type_ctl_0=LPFF" }, "--list-effects" },
        { { in, "-o", out, "--preset", "wide ping" }, "nearest: \"Wide Ping Pong\"" },
        // Inputs the tool does not take.
        { { (temp / "six.wav").getFullPathName(), "-o", out }, "6 channels" },
        { { (temp / "many.wav").getFullPathName(), "-o", out }, "65535 channels" },
        { { temp.folder.getFullPathName(), "-o", out }, "is a directory" },
        // Outputs it cannot or must not write.
        { { in, "-o", temp.folder.getFullPathName() }, "is a directory" },
        { { in, "-o", (temp / "out.flac").getFullPathName() }, "cannot write .flac files" },
        { { in, "-o", out, "--quality", "best" }, "the quality must be high or standard" },
        { { in, "-o", (temp / "out.aiff").getFullPathName(), "--float" }, "--float writes WAV only" },
        { { in, "-o", (temp / "read-only.wav").getFullPathName() }, "read-only (--force replaces it)" },
    };
    // Reported with the arguments on failure, so the failing case can be read straight from the
    // test log.
    for (const auto& c : cases)
    {
        const auto result = runRender (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << c.args.joinIntoString (" ") << "\n"
                                                         << result.output;
    }
    // None of the failing runs may create the output, overwrite the input or replace the read-only
    // file.
    EXPECT_FALSE ((temp / "out.wav").exists());
    EXPECT_EQ ((temp / "in.wav").loadFileAsString(), inputBefore);
    EXPECT_EQ ((temp / "read-only.wav").loadFileAsString(), "keep me");
    EXPECT_EQ (contentsOf (temp.folder), filesBefore); // and no temporary file left behind
}

// Output paths that are links, named pipes, standard output or device nodes are written through,
// never swapped for a new regular file. A link to the input counts as the input.
TEST (RenderTool, FollowsLinksAndWritesPipesAndDevicesWithoutReplacingThem)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
    const auto inputBefore = loadBytes (temp / "in.wav");
    // A helper that renders in.wav to target quietly, with optional extra options, and returns the
    // tool's result.
    auto render = [&] (const juce::File& target, const juce::StringArray& extra = {}) {
        juce::StringArray args { (temp / "in.wav").getFullPathName(), "-o", target.getFullPathName(), "-q" };
        args.addArray (extra);
        return runRender (args);
    };
    auto framesIn = [] (const juce::File& file) { return readWav (file).getNumSamples(); };

    // A link: the file it points to is written; the link stays a link. A dangling link creates
    // its target. A link to the input is the input.
    (temp / "target.wav").replaceWithText ("old");
    // The links hold relative targets, resolved from the temp folder where the links live.
    ASSERT_EQ (symlink ("target.wav", (temp / "link.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("fresh.wav", (temp / "dangling.wav").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("in.wav", (temp / "alias.wav").getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (render (temp / "link.wav").exitCode, 0);
    EXPECT_TRUE (isKind (temp / "link.wav", S_IFLNK));
    EXPECT_EQ (framesIn (temp / "target.wav"), 4800);
    EXPECT_EQ (render (temp / "dangling.wav").exitCode, 0);
    EXPECT_TRUE (isKind (temp / "dangling.wav", S_IFLNK));
    EXPECT_EQ (framesIn (temp / "fresh.wav"), 4800);
    const auto alias = render (temp / "alias.wav");
    // The alias resolves to the input, so the render must be refused with exit 1 and leave the
    // input's bytes unchanged.
    EXPECT_EQ (alias.exitCode, 1);
    EXPECT_TRUE (alias.output.contains ("overwrite the input")) << alias.output;
    EXPECT_EQ (loadBytes (temp / "in.wav"), inputBefore);

    // A read-only file is refused, and replaced with --force, keeping its permissions.
    (temp / "locked.wav").replaceWithText ("keep me");
    // Without --force the refusal leaves the contents alone. With it the file is replaced, yet its
    // mode must stay exactly 0444, not the mode a new file would get.
    chmod ((temp / "locked.wav").getFullPathName().toRawUTF8(), 0444);
    EXPECT_EQ (render (temp / "locked.wav").exitCode, 1);
    EXPECT_EQ ((temp / "locked.wav").loadFileAsString(), "keep me");
    EXPECT_EQ (render (temp / "locked.wav", { "--force" }).exitCode, 0);
    EXPECT_EQ (framesIn (temp / "locked.wav"), 4800);
    struct stat st;
    ASSERT_EQ (stat ((temp / "locked.wav").getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 07777, 0444u);

    // A named pipe receives a whole file, header included, and stays a pipe. The test holds both
    // ends itself, so that no open() waits, whatever the render does to the path.
    const auto pipePath = (temp / "pipe").getFullPathName();
    // The test creates the pipe and opens both ends itself before the render starts.
    ASSERT_EQ (mkfifo (pipePath.toRawUTF8(), 0600), 0);
    // Opened non-blocking because a blocking open of the read end would wait until some writer
    // appears.
    const auto readEnd = open (pipePath.toRawUTF8(), O_RDONLY | O_NONBLOCK);
    // This open returns at once because a reader already exists, and holding it keeps end-of-file
    // from arriving between the render's close and the test's.
    const auto writeEnd = open (pipePath.toRawUTF8(), O_WRONLY);
    ASSERT_TRUE (readEnd >= 0 && writeEnd >= 0);
    // Switched back to blocking so the reader thread waits for data instead of seeing EAGAIN and
    // stopping early.
    fcntl (readEnd, F_SETFL, 0);
    juce::MemoryBlock piped;
    // Drains the pipe while the render runs, so the render's writes never stall on a full pipe.
    std::thread reader ([&] {
        char buffer[4096];
        for (ssize_t n; (n = read (readEnd, buffer, sizeof (buffer))) > 0;)
            piped.append (buffer, (size_t) n);
    });
    const auto intoPipe = render (temp / "pipe");
    // The reader sees end-of-file only when every write end is closed: the render's, already
    // closed when it exits, and this one.
    close (writeEnd); // the end of the file once the render has closed its end too
    reader.join();
    close (readEnd);
    EXPECT_EQ (intoPipe.exitCode, 0) << intoPipe.output;
    EXPECT_TRUE (isKind (temp / "pipe", S_IFIFO));
    auto pipedReader = readerFor (piped);
    ASSERT_NE (pipedReader, nullptr);
    EXPECT_EQ (pipedReader->lengthInSamples, 4800);

    // The standard output: the file there, the report on the error stream.
    {
        const auto report = open ((temp / "report.txt").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0600);
        // "-o -" puts the audio on standard output, which RenderProcess captures in bytes, while
        // the report goes to report.txt through errorStream.
        RenderProcess toStdout ({ (temp / "in.wav").getFullPathName(), "-o", "-", "-q" }, {}, report);
        EXPECT_EQ (toStdout.wait(), 0);
        close (report);
        auto stdoutReader = readerFor (toStdout.bytes);
        ASSERT_NE (stdoutReader, nullptr);
        EXPECT_EQ (stdoutReader->lengthInSamples, 4800);
        EXPECT_TRUE ((temp / "report.txt").loadFileAsString().contains ("the standard output"));
        (temp / "report.txt").deleteFile();
    }

    // Device nodes of the test's own, never the machine's: a null device takes a dry run and
    // stays a device; a full one fails with the system's reason.
    if (geteuid() == 0)
    {
        // Creating device nodes needs root, so these checks run only when the effective user id is
        // 0. The nodes live in the temp folder and are removed with it.
        ASSERT_EQ (mknod ((temp / "null").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)), 0);
        ASSERT_EQ (mknod ((temp / "full").getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 7)), 0);
        const auto dryRun = render (temp / "null");
        EXPECT_EQ (dryRun.exitCode, 0) << dryRun.output;
        EXPECT_TRUE (isKind (temp / "null", S_IFCHR));
        const auto full = render (temp / "full");
        EXPECT_EQ (full.exitCode, 1);
        EXPECT_TRUE (full.output.contains ("No space left on device")) << full.output;
        EXPECT_TRUE (isKind (temp / "full", S_IFCHR));
    }

    // The tool's temporary files start with a dot. Any dotted name left at this point means one of
    // the renders above left one behind.
    for (const auto& name : contentsOf (temp.folder))
        EXPECT_FALSE (name.startsWith (".")) << "left behind: " << name;
}

// For each signal, interrupts a long render while its temporary file exists. The tool must remove
// the file, leave the earlier output untouched, and die by that same signal.
TEST (RenderTool, AnInterruptedRenderRemovesItsTemporaryFile)
{
    for (const auto signalNumber : { SIGINT, SIGTERM })
    {
        TempFolder temp;
        writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
        (temp / "out.wav").replaceWithText ("previous");

        // A long tail keeps it busy for seconds.
        RenderProcess render ({ (temp / "in.wav").getFullPathName(), "-o", (temp / "out.wav").getFullPathName(), "--tail", "3600", "-q" });
        // A failed spawn would leave kill and wait below acting on pid -1, so the test stops here.
        ASSERT_GT (render.pid, 0);
        auto temporaryExists = [&] {
            for (const auto& name : contentsOf (temp.folder))
                if (name.startsWith (".out.wav."))
                    return true;
            return false;
        };
        // Polls every 5 ms for up to 10 s until a file named ".out.wav." followed by anything
        // appears: the render has begun writing.
        for (int waited = 0; ! temporaryExists() && waited < 10000; waited += 5)
            juce::Thread::sleep (5);
        ASSERT_TRUE (temporaryExists());
        // A short pause so the signal arrives while rendering is under way, not just after the
        // file was created.
        juce::Thread::sleep (50);

        // The --tail of 3600 keeps the render busy well past this point, so the signal finds it
        // still running.
        kill (render.pid, signalNumber);
        const auto status = render.wait();
        // Requires a death by signal, not a normal exit, with the same signal number: the tool
        // must clean up and then let the signal end it.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber) << status;
        EXPECT_EQ (contentsOf (temp.folder), juce::StringArray ({ "in.wav", "out.wav" }));
        EXPECT_EQ ((temp / "out.wav").loadFileAsString(), "previous");
    }
}

// Inputs whose header claims more or less data than the file holds: the tool renders what is
// actually there and prints a warning giving the real duration.
TEST (RenderTool, RendersWhatTheInputHoldsNotWhatItsHeaderClaims)
{
    TempFolder temp;
    writeWav (temp / "whole.wav", testSignal (24000), 48000.0, 16);
    const auto whole = loadBytes (temp / "whole.wav");
    // Offset of the data chunk's 32-bit size field; 0 would mean no data chunk was found.
    const auto sizeAt = chunkSizeOffset (whole, "data");
    ASSERT_GT (sizeAt, 0u);

    // 0.5 s that claims 0xFFFFFFF0 bytes (once rendered for hours into a 4 GB file), and a file cut
    // off half way through its data.
    auto claims = whole;
    // WAV sizes are little-endian, so the value is byte-swapped only on a big-endian host before
    // being copied over the size field.
    const auto claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0xfffffff0u);
    std::memcpy (static_cast<char*> (claims.getData()) + sizeAt, &claimed, 4);
    (temp / "claims.wav").replaceWithData (claims.getData(), claims.getSize());
    (temp / "cut.wav").replaceWithData (whole.getData(), whole.getSize() - 24000 * 2);
    {
        // AIFF keeps its sample data after an offset in the SSND chunk: cut the same way.
        juce::MemoryBlock aiff;
        {
            juce::AiffAudioFormat format;
            // The writer owns the MemoryOutputStream and finishes the AIFF header when it is
            // destroyed at the end of this inner scope, so aiff is complete before it is cut.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::MemoryOutputStream (aiff, false), 48000.0, 2, 16, {}, 0));
            ASSERT_NE (writer, nullptr);
            writer->writeFromAudioSampleBuffer (testSignal (24000), 0, 24000);
        }
        (temp / "cut.aiff").replaceWithData (aiff.getData(), aiff.getSize() - 24000 * 2);
    }

    // heldFrames is the frame count actually present: the cut files lose 48000 of 96000 data bytes
    // (24000 frames × 2 channels × 2 bytes), leaving 12000 frames, which is 0.25 s at 48 kHz.
    const struct
    {
        const char* name;
        int heldFrames;
    } cases[] = { { "claims.wav", 24000 }, { "cut.wav", 12000 }, { "cut.aiff", 12000 } };
    for (const auto& c : cases)
    {
        const auto result = runRender ({ (temp / c.name).getFullPathName(), "-o", (temp / "out.wav").getFullPathName(), "-q" });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("warning: the header of")) << result.output;
        // The duration in the message is formatted to two decimal places, heldFrames / 48000.
        EXPECT_TRUE (result.output.contains ("holds " + juce::String ((double) c.heldFrames / 48000.0, 2) + " s")) << result.output;
        EXPECT_EQ (readWav (temp / "out.wav").getNumSamples(), c.heldFrames) << c.name;
    }

    // A file whose header is accurate must not produce any warning.
    const auto honest = runRender ({ (temp / "whole.wav").getFullPathName(), "-o", (temp / "out.wav").getFullPathName(), "-q" });
    EXPECT_FALSE (honest.output.contains ("warning")) << honest.output;
}

// The output gain and the mix must start at their set values on the first sample, instead of
// ramping to them from defaults over the first 60 ms.
TEST (RenderTool, StartsAtTheGainAndMixSettingsInsteadOfGlidingToThem)
{
    TempFolder temp;
    const auto input = testSignal (9600);
    writeWav (temp / "in.wav", input, 48000.0, 32);
    // 0.06 s × 48000 = 2880 frames, the window in which a ramp would show.
    const auto glide = 2880; // 60 ms at 48 kHz

    // Dry only from the first sample: what leaks through is the mix's polynomial at 0, near -90 dB.
    auto result = runRender ({ (temp / "in.wav").getFullPathName(), "-o", (temp / "dry.wav").getFullPathName(), "--float", "-q",
                               "-p", "Dubbed1", "--set", "Dry_Wet=0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto dry = readWav (temp / "dry.wav");
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < glide; ++i)
            largest = std::max (largest, std::abs (dry.getSample (c, i) - input.getSample (c, i)));
    // With Dry_Wet=0, every frame of the first 2880 must lie within 1e-4 of the input; a ramp from
    // the preset's mix would leave wet signal there.
    EXPECT_LT (largest, 1.0e-4f);

    // -70 dB out from the first sample (the glide from 0 dB once peaked at -17 dBFS here).
    result = runRender ({ (temp / "in.wav").getFullPathName(), "-o", (temp / "quiet.wav").getFullPathName(), "--float", "-q",
                          "-p", "Warm Drive", "--set", "Output_Amp=-70" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto quiet = readWav (temp / "quiet.wav");
    // Below -60 dB, which is a gain of 0.001, but not zero: attenuated from the start, yet still
    // processed.
    EXPECT_LT (quiet.getMagnitude (0, glide), juce::Decibels::decibelsToGain (-60.0f));
    EXPECT_GT (quiet.getMagnitude (0, glide), 0.0f);
}

// In High quality the processor delays everything by its latency; the render makes up for it, so
// the dry signal still comes out where the input has it, and a shaper's output where Standard's is.
TEST (RenderTool, HighQualityOutputIsLinedUpWithTheInput)
{
    // The High-quality render must compensate for its latency: the dry signal stays in place, and
    // the wet signal lines up with Standard quality's.
    TempFolder temp;
    const auto input = testSignal (9600);
    writeWav (temp / "in.wav", input, 48000.0, 32);
    auto render = [&] (const juce::String& name, const juce::StringArray& extra) {
        juce::StringArray args { (temp / "in.wav").getFullPathName(), "-o", (temp / name).getFullPathName(), "--float", "-q" };
        args.addArray (extra);
        const auto result = runRender (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return readWav (temp / name);
    };

    // With the mix fully dry, High quality's output must equal the input to within 1e-4 over every
    // frame, which it would not if the latency were left in.
    const auto dry = render ("dry.wav", { "--quality", "high", "--set", "Dry_Wet=0" });
    ASSERT_EQ (dry.getNumSamples(), input.getNumSamples());
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (dry.getSample (c, i) - input.getSample (c, i)));
    EXPECT_LT (largest, 1.0e-4f);

    // SATURATE fully wet: High's output lines up best with Standard's where it stands, not a
    // latency away.
    const juce::StringArray saturate { "--set", "fx_type_ctl_0=SATURATE", "--set", "x_ctl_0=0.25", "--set", "y_ctl_0=1" };
    auto high = saturate;
    high.addArray ({ "--quality", "high" });
    const auto a = render ("high.wav", high), b = render ("standard.wav", saturate);
    // Dot product of a's left channel with b's left channel shifted by lag. i runs from 1000 to n
    // - 1000, so i + lag stays in range for every lag up to ±400.
    auto correlation = [&] (int lag) {
        double sum = 0.0;
        for (int i = 1000; i < input.getNumSamples() - 1000; ++i)
            sum += (double) a.getSample (0, i) * b.getSample (0, i + lag);
        return sum;
    };
    int best = 0;
    // Picks the lag with the largest correlation; ties keep the earlier lag. Exact alignment puts
    // the best at 0.
    for (int lag = -400; lag <= 400; ++lag)
        if (correlation (lag) > correlation (best))
            best = lag;
    EXPECT_EQ (best, 0);
}

// Fixed-point output that overflows full scale must produce a clipping warning that suggests
// --float. Float output keeps the overs silently, and a normal level gives no warning.
TEST (RenderTool, WarnsWhenFixedPointOutputClips)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
    // Both amplitude parameters raised on the same 24-bit input, enough that some output samples
    // pass full scale.
    const juce::StringArray loud { (temp / "in.wav").getFullPathName(), "-q", "--set", "Input_Amp=6", "--set", "Output_Amp=6" };

    auto pcm = loud;
    pcm.addArray ({ "-o", (temp / "pcm.wav").getFullPathName() });
    const auto clipped = runRender (pcm);
    EXPECT_EQ (clipped.exitCode, 0);
    // The warning names the output's bit depth, 24 here, the same as the input file's.
    EXPECT_TRUE (clipped.output.contains ("samples clipped in the 24-bit output")) << clipped.output;
    EXPECT_TRUE (clipped.output.contains ("--float")) << clipped.output;

    auto floating = loud;
    floating.addArray ({ "-o", (temp / "float.wav").getFullPathName(), "--float" });
    const auto kept = runRender (floating);
    EXPECT_EQ (kept.exitCode, 0);
    EXPECT_FALSE (kept.output.contains ("clipped")) << kept.output;
    // Samples above 1.0 survive in the float file, which is what the warning's --float advice
    // relies on.
    EXPECT_GT (readWav (temp / "float.wav").getMagnitude (0, 4800), 1.0f);

    const auto quiet = runRender ({ (temp / "in.wav").getFullPathName(), "-q", "-o", (temp / "quiet.wav").getFullPathName() });
    EXPECT_FALSE (quiet.output.contains ("clipped")) << quiet.output;
}

// Files ending in .aiff or .aif come out as AIFF. A float WAV has the header fields strict readers
// expect, and each file passes an external checker when one is installed.
TEST (RenderTool, WritesAiffByNameAndFloatWavThatStrictReadersAccept)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 44100.0, 24);
    const auto in = (temp / "in.wav").getFullPathName();
    // Only names starting with "float" get --float; the others use the default fixed-point output.
    for (const auto* name : { "out.wav", "out.aiff", "out.aif", "float.wav" })
    {
        juce::StringArray args { in, "-q", "-o", (temp / name).getFullPathName() };
        if (juce::String (name).startsWith ("float"))
            args.add ("--float");
        const auto result = runRender (args);
        ASSERT_EQ (result.exitCode, 0) << name << ": " << result.output;
    }

    for (const auto* name : { "out.aiff", "out.aif" })
    {
        // Both extensions must give a real AIFF, keeping the input's 24 bits and 44.1 kHz rate.
        auto aiff = readerFor (loadBytes (temp / name));
        ASSERT_NE (aiff, nullptr);
        EXPECT_EQ (aiff->getFormatName(), "AIFF file");
        EXPECT_EQ (aiff->bitsPerSample, 24u);
        EXPECT_EQ (aiff->sampleRate, 44100.0);
    }
    // WAV and AIFF output must decode to identical samples, so the container choice changes
    // nothing but the file layout.
    const auto wav = readWav (temp / "out.wav"), aiff = readWav (temp / "out.aiff");
    ASSERT_EQ (aiff.getNumSamples(), 4800);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (wav.getReadPointer (c), aiff.getReadPointer (c), 4800 * sizeof (float)), 0);

    // Float: a format tag of 3, a fmt chunk with its size extension, and a fact chunk.
    const auto floatFile = loadBytes (temp / "float.wav");
    const auto* bytes = static_cast<const char*> (floatFile.getData());
    // Both offsets point at a chunk's size field; fact being nonzero means the chunk exists.
    const auto fmt = chunkSizeOffset (floatFile, "fmt "), fact = chunkSizeOffset (floatFile, "fact");
    ASSERT_GT (fact, 0u);
    // A fmt size of 18 is the 16 basic bytes plus a 2-byte extension size, and the 2 bytes after
    // the size field are the format tag, 3 for float. fact's first field holds the frame count.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + fmt), 18u);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + fmt + 4), 3);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + fact + 4), 4800u);

    // sox (installed by scripts/setup.sh) warns about every header it finds fault with.
    const juce::File sox ("/usr/bin/sox");
    if (! sox.existsAsFile())
        GTEST_SKIP() << "sox is not installed: the strict reader's check is left out";
    // The checker reads each file and discards the audio at verbosity level 2; any text it prints
    // is a complaint about the header and fails the test.
    for (const auto* name : { "out.wav", "out.aiff", "float.wav" })
    {
        juce::ChildProcess check;
        ASSERT_TRUE (check.start (juce::StringArray { sox.getFullPathName(), "-V2", (temp / name).getFullPathName(), "-n" },
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto said = check.readAllProcessOutput();
        check.waitForProcessToFinish (30000);
        EXPECT_EQ (check.getExitCode(), 0u) << name;
        // Trimmed so that a lone newline does not count as a complaint.
        EXPECT_EQ (said.trim(), "") << name;
    }
}

// AudioFileLayout switches to RF64 exactly when a RIFF size would overflow 32 bits. JUCE's reader
// must accept both header forms with sizes beyond the data present, and findAudioData must locate
// the data and report the claimed size.
TEST (RenderToolLayout, WavPast4GBIsRf64AndReadersTakeItsSizes)
{
    using Layout = Braidmix::tools::AudioFileLayout;
    // Where a 24-bit stereo RIFF stops fitting: 36 bytes of chunks besides the data. The first
    // size past it still has less than 4 GB of data, and its RIFF size would wrap in 32 bits.
    const juce::uint64 lastRiff = (0xffffffffull - 36) / 6;
    const struct
    {
        juce::uint64 frames;
        bool floatSamples, rf64;
    } cases[] = {
        { 1000, false, false },
        { lastRiff, false, false },
        { lastRiff + 1, false, true },
        { 3'000'000'000ull, false, true },
        { 1000, true, false },
        { 600'000'000ull, true, true },
    };
    // Confirms that the switch frame has under 4 GB of data, so the choice depends on the RIFF
    // size field, not the data size.
    EXPECT_LT ((lastRiff + 1) * 6, 0x100000000ull);

    for (const auto& c : cases)
    {
        Layout::Output o;
        o.floatSamples = c.floatSamples;
        o.sampleRate = 48000.0;
        o.numFrames = c.frames;
        // The float cases use 8 bytes a frame: 1000 frames stay RIFF, and 600 million frames come
        // to 4.8e9 bytes, which needs RF64.
        EXPECT_EQ (Layout::needsRf64 (o), c.rf64) << c.frames;

        auto file = Layout::header (o);
        EXPECT_EQ (juce::String (static_cast<const char*> (file.getData()), 4), c.rf64 ? "RF64" : "RIFF") << c.frames;
        const auto headerSize = file.getSize();
        // Only 64 bytes of data follow the header, so the reader's length must come from the
        // header's claim, not from the file size.
        file.setSize (headerSize + 64, true); // a few frames of silence; the rest is only claimed

        auto reader = readerFor (file);
        ASSERT_NE (reader, nullptr) << c.frames;
        EXPECT_EQ ((juce::uint64) reader->lengthInSamples, c.frames);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->usesFloatingPointData, c.floatSamples);

        juce::MemoryInputStream stream (file, false);
        const auto data = Layout::findAudioData (stream);
        ASSERT_TRUE (data.has_value());
        // The data starts right after the header that was just built, and the claimed size equals
        // the layout's own data byte count.
        EXPECT_EQ (data->offset, (juce::int64) headerSize);
        EXPECT_EQ (data->claimedBytes, o.dataBytes());
    }

    // AIFF has no 64-bit form: past 4 GB there is no header to write.
    Layout::Output aiff;
    aiff.container = Layout::Container::aiff;
    aiff.numFrames = 1'000'000'000ull;
    // An empty header tells the caller that this AIFF output cannot be written.
    EXPECT_TRUE (Layout::header (aiff).isEmpty());
}

// Checks the version line and the listings of effects, parameters and presets, and that names
// given in place of numbers or exact spellings render identical bytes.
TEST (RenderTool, ListsPresetsParametersAndEffectsAndTakesTheirNames)
{
    const auto version = runRender ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    // "braidmix-render " is 16 characters long, so index 16 must be the first digit of the version
    // number.
    EXPECT_TRUE (version.output.startsWith ("braidmix-render ") && juce::CharacterFunctions::isDigit (version.output[16])) << version.output;

    const auto effects = runRender ({ "--list-effects" });
    EXPECT_TRUE (effects.output.contains ("   9  LPF\n") && effects.output.contains ("  23  SPECTRE\n")) << effects.output;

    const auto params = runRender ({ "--list-params" });
    // One line besides the parameters, plus 75 parameter lines, after trimming blank lines at the
    // ends.
    EXPECT_EQ (juce::StringArray::fromLines (params.output.trim()).size(), 1 + 75);
    EXPECT_TRUE (params.output.contains ("bypass_5")) << params.output;
    EXPECT_TRUE (params.output.contains ("0 OFF, 1 ON"));
    EXPECT_TRUE (params.output.contains ("Dry_Wet"));

    const auto presets = runRender ({ "--list-presets" });
    EXPECT_TRUE (presets.output.contains ("  Wide Ping Pong\n")) << presets.output;
    EXPECT_TRUE (presets.output.contains (juce::File ("~/.config/Quorvane/Presets/Braidmix").getFullPathName())) << presets.output;

    // An effect by name renders what its number renders; a preset's name in any case finds it.
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
    auto renderWith = [&] (const juce::String& name, const juce::StringArray& extra) {
        juce::StringArray args { (temp / "in.wav").getFullPathName(), "-q", "-o", (temp / name).getFullPathName() };
        args.addArray (extra);
        EXPECT_EQ (runRender (args).exitCode, 0) << extra.joinIntoString (" ");
        return loadBytes (temp / name);
    };
    // The effect name in lower case and its listed number 9 must give byte-identical files.
    EXPECT_EQ (renderWith ("name.wav", { "--set", "fx_type_ctl_0=lpf", "--set", "x_ctl_0=0.3" }),
               renderWith ("number.wav", { "--set", "fx_type_ctl_0=9", "--set", "x_ctl_0=0.3" }));
    // Without an effect type the render differs from the named one, so the match above is not just
    // two unchanged outputs.
    EXPECT_NE (loadBytes (temp / "name.wav"), renderWith ("thru.wav", { "--set", "x_ctl_0=0.3" }));
    EXPECT_EQ (renderWith ("lower.wav", { "-p", "wide ping pong" }), renderWith ("exact.wav", { "-p", "Wide Ping Pong" }));
    // The value "on" must parse the same as 1, as the parameter list's "0 OFF, 1 ON" suggests.
    EXPECT_EQ (renderWith ("on.wav", { "--set", "bypass_0=on" }), renderWith ("one.wav", { "--set", "bypass_0=1" }));
}

// With a terminal as the error stream, the tool draws a progress bar, and every line it draws must
// be narrower than the terminal.
TEST (RenderTool, ProgressBarFitsANarrowTerminal)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);

    for (const auto columns : { 10, 20, 100 })
    {
        // Opens a pseudo-terminal pair: the master end is read by the test, and the slave end
        // becomes the tool's standard error.
        const auto master = posix_openpt (O_RDWR | O_NOCTTY);
        ASSERT_GE (master, 0);
        ASSERT_EQ (grantpt (master), 0);
        ASSERT_EQ (unlockpt (master), 0);
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal.
        const auto terminal = open (ptsname (master), O_RDWR | O_NOCTTY);
        ASSERT_GE (terminal, 0);
        winsize size {};
        size.ws_col = (unsigned short) columns;
        size.ws_row = 24;
        // Sets the width the tool will find when it asks the terminal for its size.
        ioctl (terminal, TIOCSWINSZ, &size);

        // No -q, so the progress is shown, and a --tail of 20 gives the render some length to
        // report progress over.
        RenderProcess render ({ (temp / "in.wav").getFullPathName(), "-o", (temp / "out.wav").getFullPathName(), "--tail", "20" }, {}, terminal);
        // The parent's copy is closed, so that reading the master fails once the child has exited
        // and closed its own copy.
        close (terminal);
        juce::String shown;
        char buffer[1024];
        // The loop ends when read returns 0 or an error, which on a pseudo-terminal can mean the
        // other side has closed.
        for (ssize_t n; (n = read (master, buffer, sizeof (buffer))) > 0;)
            shown += juce::String::fromUTF8 (buffer, (int) n);
        close (master);
        EXPECT_EQ (render.wait(), 0);

        auto widest = 0;
        // Splits on carriage returns as well as newlines, since each redraw of the bar starts with
        // a carriage return.
        for (const auto& piece : juce::StringArray::fromTokens (shown, "\r\n", ""))
            widest = std::max (widest, piece.length());
        EXPECT_TRUE (shown.contains ("100%")) << shown;
        // Must be strictly narrower than the terminal, so that a line never wraps onto the next.
        EXPECT_LT (widest, columns) << shown;
        // A bar of up to 40 with room for "] 100%"; 10 columns leave room for the figure alone.
        EXPECT_EQ (shown.contains ("["), columns >= 12) << shown;
        // A full bar of 40 marks appears only when 48 or more columns leave room for it.
        EXPECT_EQ (shown.contains (juce::String::repeatedString ("#", 40)), columns >= 48) << shown;
    }
}

// Like every instance, the first render for a user gives the user the factory library (preset
// folders, and the record of it in the preferences, whose other keys stay); apart from that, and
// from then on, a render leaves the home as it was.
TEST (RenderTool, GivesANewUserTheLibraryAndOtherwiseLeavesTheHomeAsItWas)
{
    // Runs the tool with HOME and XDG_CONFIG_HOME pointing into the temp folder, both without and
    // with existing preferences, so the real user's home is never touched.
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
    const auto home = temp / "home";
    const auto prefs = home.getChildFile (".config/Quorvane/Braidmix.prefs");
    const auto presets = home.getChildFile (".config/Quorvane/Presets/Braidmix");
    const auto factory = juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets");

    for (const auto withPreferences : { false, true })
    {
        SCOPED_TRACE (withPreferences ? "a home with preferences" : "an empty home");
        home.deleteRecursively();
        home.createDirectory();
        if (withPreferences)
        {
            prefs.getParentDirectory().createDirectory();
            prefs.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"editorWidth\" val=\"1200\"/></PROPERTIES>\n");
        }
        // Case-sensitive keys, as environment variable names are.
        juce::StringPairArray environment (false);
        environment.set ("HOME", home.getFullPathName());
        environment.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());
        // Each call spawns a fresh process with the overridden environment and requires exit
        // status 0.
        auto render = [&] {
            RenderProcess process ({ (temp / "in.wav").getFullPathName(), "-q", "-o", (temp / "out.wav").getFullPathName(), "-p", "Dubbed1" },
                                   environment);
            EXPECT_EQ (process.wait(), 0) << process.output;
        };

        render();
        // Every factory preset must be copied to the same relative path under the user's preset
        // folder, with identical contents.
        for (const auto& f : factory.findChildFiles (juce::File::findFiles, true, "*.brxp"))
            EXPECT_EQ (presets.getChildFile (f.getRelativePathFrom (factory)).loadFileAsString(), f.loadFileAsString()) << f.getFileName();
        const auto xml = juce::parseXML (prefs);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->toString().contains ("factory_library_version"));
        // The library's record is added to the preferences, and a key that was already there is
        // kept only when preferences existed before.
        EXPECT_EQ (xml->toString().contains ("editorWidth"), withPreferences);

        // The next render finds the library recorded: nothing changes, to the second.
        prefs.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
        // The mtime of prefs was set to a fixed earlier time just before this; the second render
        // must change neither the listing of the home nor that time, so it did not even rewrite
        // the file.
        const auto before = contentsOf (home);
        render();
        EXPECT_EQ (contentsOf (home), before);
        // Comparing against the time that was set shows the file was not written again.
        EXPECT_EQ (prefs.getLastModificationTime(), juce::Time (2020, 0, 1, 0, 0));
    }
}
