// braidmix-render end to end: its output against the VST3 bundle run in-process, and its errors.

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
struct RunResult
{
    int exitCode;
    juce::String output;
};

RunResult runRender (const juce::StringArray& arguments)
{
    juce::StringArray command { BRAIDMIX_RENDER_PATH };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), text };
}

class TempFolder
{
public:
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
    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned) audio.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return audio;
}

/** A transport at a fixed tempo, moved on by the caller. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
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

juce::AudioBuffer<float> testSignal (int n)
{
    juce::AudioBuffer<float> audio (2, n);
    juce::Random rng (5);
    for (int i = 0; i < n; ++i)
    {
        const auto tone = 0.4f * std::sin (0.031f * (float) i) * (((i / 6000) % 2) == 0 ? 1.0f : 0.2f);
        audio.setSample (0, i, tone + 0.05f * (rng.nextFloat() - 0.5f));
        audio.setSample (1, i, 0.7f * tone - 0.05f * (rng.nextFloat() - 0.5f));
    }
    return audio;
}

const juce::File presetFile (juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/Wide Ping Pong.brxp"));
} // namespace

TEST (RenderTool, MatchesTheVst3BundleSampleForSample)
{
    TempFolder temp;
    const double sr = 48000.0;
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
    auto plugin = format.createInstanceFromDescription (*found[0], sr, block, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto xml = juce::parseXML (presetFile);
    ASSERT_NE (xml, nullptr);
    // A hosted VST3's state is the host's wrapping of the component's own data: give the
    // component the preset as the plug-in stores its state.
    juce::MemoryBlock componentState;
    juce::AudioProcessor::copyXmlToBinary (*xml, componentState);
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    for (auto* p : plugin->getParameters())
        if (p->getName (100) == "Dry/Wet")
            p->setValueNotifyingHost (0.8f);

    TestPlayHead head;
    head.bpm = 128.0;
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (sr, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int mismatches = 0;
    float largest = 0.0f;
    for (int start = 0; start < n; start += block)
    {
        const auto len = std::min (block, n - start);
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
                mismatches += d != 0.0f ? 1 : 0;
            }
    }
    plugin->setPlayHead (nullptr);
    EXPECT_EQ (mismatches, 0) << "largest difference " << largest;
    EXPECT_GT (rendered.getMagnitude (0, n), 0.01f);
}

TEST (RenderTool, DemoLoopThroughDubbed1IsAudibleUnclippedAndProcessed)
{
    TempFolder temp;
    const auto result = runRender ({ "--preset", juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/Dubbed1.brxp").getFullPathName(),
                                     "--output", (temp / "demo.wav").getFullPathName(), "--quiet" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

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
    EXPECT_GT (difference / out.getNumSamples(), 0.01);
}

TEST (RenderTool, RefusesBadInputsWithAClearMessage)
{
    TempFolder temp;
    writeWav (temp / "in.wav", testSignal (4800), 48000.0, 24);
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
        juce::MemoryOutputStream chunk;
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) deepText.getNumBytesAsUTF8());
        chunk << deepText;
        (temp / "deep.state").replaceWithData (chunk.getData(), chunk.getDataSize());
    }

    const auto in = (temp / "in.wav").getFullPathName();
    const auto out = (temp / "out.wav").getFullPathName();
    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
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
        { { in, "--frobnicate" }, "unknown option" },
    };
    for (const auto& c : cases)
    {
        const auto result = runRender (c.args);
        EXPECT_NE (result.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << c.args.joinIntoString (" ") << "\n"
                                                         << result.output;
    }
    EXPECT_FALSE ((temp / "out.wav").exists());
    EXPECT_EQ ((temp / "in.wav").loadFileAsString(), inputBefore);
}
