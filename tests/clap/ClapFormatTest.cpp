// Braidmix.clap under a CLAP host of our own, held against the VST3 bundle hosted by JUCE: same
// parameters, same texts, same state bytes, and the same output sample for sample.

#include "ClapTestHost.h"
#include "support/NoiseSource.h"
#include "core/ParameterTable.h"
#include "effects/dsp/Oversampled.h"
#include "host/Vst3Bundle.h"
#include "support/AllocationCounter.h"
#include "support/ThruAtLevels.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <set>

using braidmix_test::setParameterInDocument;
using braidmix_test::setVst3ComponentState;
using braidmix_test::vst3ComponentState;
using clap_test::EventList;
using clap_test::TestHost;

namespace
{
// One rate for every CLAP activation, the VST3's prepareToPlay, FixedPlayHead's seconds and the
// thruAtLevels reference, so that all sides count time in the same samples.
constexpr double sampleRate = 48000.0;
// Every render in these tests is one process call of this many frames, so script offsets run from
// 0 to 511. Block n starts at sample n * 512.
constexpr uint32_t blockSize = 512;
/** Fast enough that sixteenth-note steps (2400 samples) change inside the render's split blocks. */
constexpr double tempo = 300.0;

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    // The VST3 is loaded with the same rate and block size the CLAP host later activates with, so
    // both sides start from matching settings.
    return braidmix_test::loadVst3Bundle (sampleRate, (int) blockSize);
}

/** The range of the parameter at a host index, from the plug-in's parameter table. */
juce::NormalisableRange<float> rangeOf (int index)
{
    // Host indices are laid out slot by slot first, then the globals. The tests below write this
    // boundary as 72 and the slot stride as 12.
    const auto slotCount = Braidmix::numSlots * Braidmix::numSlotParameters;
    // A slot index picks its row by its position inside the slot. With the 12-wide stride, index
    // 37 reads slot row 37 % 12 = 1, and index 72 + k reads global row k.
    const auto& spec = index < slotCount
                           ? Braidmix::slotParameterTable[(size_t) (index % Braidmix::numSlotParameters)]
                           : Braidmix::globalParameterTable[(size_t) (index - slotCount)];
    // Minimum, maximum, interval and skew together give the same mapping between normalised and
    // plain values that the tests use for both formats.
    return { spec.minimum, spec.maximum, spec.interval, spec.skew };
}

std::vector<unsigned char> toBytes (const juce::MemoryBlock& block)
{
    // The block's bytes are copied into a vector, so state from JUCE compares with
    // TestHost::saveState results through operator== and std::equal.
    const auto* b = static_cast<const unsigned char*> (block.getData());
    return { b, b + block.getSize() };
}

/** The state document inside host state bytes. */
std::unique_ptr<juce::XmlElement> documentOf (const std::vector<unsigned char>& bytes)
{
    // getXmlFromBinary returns null when the bytes are not in JUCE's binary XML wrapping, which is
    // why callers assert the result before editing it.
    return juce::AudioProcessor::getXmlFromBinary (bytes.data(), (int) bytes.size());
}

std::vector<unsigned char> bytesOf (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    // This is the inverse wrapping, so an edited document can be handed straight to
    // TestHost::loadState or to the VST3 as component state.
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return toBytes (block);
}

/** Every parameter's CLAP id, in host order. */
std::vector<clap_id> parameterIds (const TestHost& host)
{
    // The extension pointer is used without a null check. ParametersMatchTheVst3 asserts it
    // exists.
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    std::vector<clap_id> ids;
    // Position i here is host index i. The tests use that same index for the VST3 parameter list
    // and for rangeOf.
    for (uint32_t i = 0; i < params->count (host.plugin); ++i)
    {
        // Zeroed first, so a failed get_info leaves id 0 instead of garbage.
        clap_param_info_t info {};
        params->get_info (host.plugin, i, &info);
        ids.push_back (info.id);
    }
    return ids;
}

double clapValue (const TestHost& host, clap_id id)
{
    // The bool from get_value is ignored. A refused read leaves this -1, which no test below
    // expects as a value.
    double value = -1.0;
    host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->get_value (host.plugin, id, &value);
    return value;
}

juce::String clapText (const TestHost& host, clap_id id, double value)
{
    // value_to_text writes at most 256 bytes, including the terminator.
    char text[256] {};
    if (! host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->value_to_text (host.plugin, id, value, text, sizeof (text)))
        return "<none>";
    return juce::String::fromUTF8 (text);
}

/** A test signal with some of everything: two tones and a deterministic noise. */
float testSignal (int channel, long long sample)
{
    // The signal is a pure function of channel and absolute sample. Any instance rendering any
    // block range therefore sees exactly the input another instance saw at that position.
    const auto t = (double) sample;
    const auto noise = braidmix_test::noiseAt (channel, sample);
    // The channels differ in their first tone: 0.013 rad per sample on the left and 0.017 on the
    // right. The second tone is shared, and the noise is scaled by 0.1.
    return 0.4f * (float) std::sin (t * (0.013 + 0.004 * channel)) + 0.2f * (float) std::sin (t * 0.21) + 0.1f * noise;
}

/** Blocks of the test signal (or silence) from firstBlock on, with the transport playing there;
    the output block after block, left then right. */
std::vector<float> renderTestSignal (TestHost& host, int firstBlock, int blocks, bool silent)
{
    // The four block buffers are reused for every block. `out` grows by 2 * 512 floats per block.
    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize), out;
    EventList in, events;
    for (int block = firstBlock; block < firstBlock + blocks; ++block)
    {
        // Absolute position of the block. For example, block 40 starts at 20480, so a render
        // continuing from block 40 picks up the signal and transport where blocks 0 to 39 ended.
        const auto start = (long long) block * blockSize;
        for (uint32_t i = 0; i < blockSize; ++i)
        {
            // In silent mode the input is zeros, but the transport still advances, so ringing
            // effects and tempo-synced parts keep running.
            inL[i] = silent ? 0.0f : testSignal (0, start + i);
            inR[i] = silent ? 0.0f : testSignal (1, start + i);
        }
        // The transport is stamped at the block's first sample. Each block is told its own
        // position rather than relying on the plug-in to count.
        const auto transport = clap_test::playingTransport (tempo, start, sampleRate);
        const float* inputs[] = { inL.data(), inR.data() };
        float* outputs[] = { outL.data(), outR.data() };
        // The return status is not checked here. Callers only compare the collected output.
        host.process (inputs, outputs, blockSize, in, events, &transport);
        // Output layout is left channel then right channel, block after block. For two blocks that
        // is L0, R0, L1, R1, each 512 floats long.
        out.insert (out.end(), outL.begin(), outL.end());
        out.insert (out.end(), outR.begin(), outR.end());
    }
    return out;
}

/** A transport position for the VST3, as the CLAP plug-in derives it from the host's transport. */
struct FixedPlayHead final : juce::AudioPlayHead
{
    // Set by the render loop before each piece handed to processBlock, so the VST3 sees the
    // piece's own start, not the block's.
    long long timeInSamples = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (timeInSamples);
        // Seconds and quarter notes are derived from the single sample count, so all three
        // position fields always agree.
        info.setTimeInSeconds ((double) timeInSamples / sampleRate);
        info.setBpm (tempo);
        // Quarter notes are seconds times bpm / 60. For example, 2400 samples is 0.05 s, which at
        // 300 bpm is 0.25 quarter notes, one sixteenth.
        info.setPpqPosition ((double) timeInSamples / sampleRate * tempo / 60.0);
        // A fixed 4/4 bar and a playing transport, matching what clap_test::playingTransport hands
        // the CLAP side.
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        return info;
    }
};

/** One thing the render script does: a parameter (host index) set to a value, or a MIDI message. */
struct ScriptEvent
{
    // The render block the event belongs to. Events for other blocks are skipped in that block's
    // passes.
    int block;
    // Sample offset inside the block, 0 to 511. For parameters it also becomes a split point in
    // the VST3 render.
    uint32_t offset;
    // A host index into `ids` and the VST3 parameter list. The value -1 marks a MIDI controller
    // event instead.
    int parameter; // -1: MIDI
    // A plain parameter value, converted through rangeOf for the VST3. For MIDI it is the 0 to 127
    // controller value, cast to a byte.
    float value; // plain value; for MIDI: controller value
    // The controller number, read only when parameter is -1.
    int controller = 0;
};
} // namespace

//==============================================================================
TEST (ClapPlugin, EntryAndFactoryDescribeOnePlugin)
{
    braidmix_test::startNewInstancesAtDefaults();
    TestHost host (BRAIDMIX_CLAP_PATH);
    // The message prints the bundle path, so a failed load says which file was tried.
    ASSERT_TRUE (host.loaded()) << BRAIDMIX_CLAP_PATH;

    // The entry must declare CLAP major version 1.
    EXPECT_EQ (host.entry->clap_version.major, 1u);
    // Exactly one descriptor at index 0. Index 1, one past the end, must come back null rather
    // than out of bounds.
    ASSERT_EQ (host.factory->get_plugin_count (host.factory), 1u);
    EXPECT_EQ (host.factory->get_plugin_descriptor (host.factory, 1), nullptr);
    // An unknown factory id must be refused with null.
    EXPECT_EQ (host.entry->get_factory ("clap.no-such-factory"), nullptr);

    // The reference is taken only after the count assert, so index 0 is known to exist.
    const auto& d = *host.factory->get_plugin_descriptor (host.factory, 0);
    EXPECT_STREQ (d.id, "example.quorvane.braidmix");
    EXPECT_STREQ (d.name, "Braidmix");
    EXPECT_STREQ (d.vendor, "Quorvane");
    EXPECT_STREQ (d.version, BRAIDMIX_VERSION);
    std::set<std::string> features;
    // The features list is a null-terminated array of C strings.
    for (auto* f = d.features; *f != nullptr; ++f)
        features.insert (*f);
    // Compared as a set, so order does not matter and a repeated tag would collapse into one.
    EXPECT_EQ (features, (std::set<std::string> { "audio-effect", "stereo" }));

    // The plug-in must point at the factory's own descriptor, the same address, not a copy of it.
    EXPECT_EQ (host.plugin->desc, &d);
    // Creating with a null host pointer must be refused.
    EXPECT_EQ (host.factory->create_plugin (host.factory, nullptr, d.id), nullptr);

    // Ports: the main stereo pair, one MIDI input; no latency.
    const auto* audio = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (audio, nullptr);
    // The same checks run for the input side and the output side.
    for (const bool isInput : { true, false })
    {
        // One port per direction, stereo and flagged as the main port.
        ASSERT_EQ (audio->count (host.plugin, isInput), 1u);
        clap_audio_port_info_t info {};
        ASSERT_TRUE (audio->get (host.plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, "stereo");
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        // Port index 1 is past the end and must be refused.
        EXPECT_FALSE (audio->get (host.plugin, 1, isInput, &info));
    }
    const auto* notes = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notes, nullptr);
    // One note input and no note output.
    EXPECT_EQ (notes->count (host.plugin, true), 1u);
    EXPECT_EQ (notes->count (host.plugin, false), 0u);
    clap_note_port_info_t note {};
    ASSERT_TRUE (notes->get (host.plugin, 0, true, &note));
    // MIDI must be among the supported dialects and be the preferred one.
    EXPECT_NE (note.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
    EXPECT_EQ (note.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI);

    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    // At default quality the plug-in reports no latency.
    // LatencyFollowsTheQualityAndAnActivePluginAsksForARestart shows the quality that changes
    // this.
    EXPECT_EQ (host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY)->get (host.plugin), 0u);
    // A THRU chain's tail is the output's DC blocker ringing down: a few thousand samples.
    const auto tail = host.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL)->get (host.plugin);
    // Between 1 and 9599 samples, since 0.2 * 48000 = 9600.
    EXPECT_GT (tail, 0u);
    EXPECT_LT (tail, (uint32_t) (0.2 * sampleRate));
    // An unknown extension id must give null.
    EXPECT_EQ (host.plugin->get_extension (host.plugin, "clap.no-such-extension"), nullptr);

    // Processing before activation is refused, not undefined.
    host.deactivate();
    std::vector<float> l (blockSize), r (blockSize);
    const float* inputs[] = { l.data(), r.data() };
    // The same two buffers serve as input and output. Nothing is processed, so aliasing them does
    // not matter here.
    float* outputs[] = { l.data(), r.data() };
    EventList in, out;
    // An inactive plug-in must answer process with CLAP_PROCESS_ERROR.
    EXPECT_EQ (host.process (inputs, outputs, blockSize, in, out, nullptr), (clap_process_status) CLAP_PROCESS_ERROR);
}

TEST (ClapPlugin, ParametersMatchTheVst3)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    // The CLAP count must equal the plug-in's own parameter count before index-by-index comparison
    // is meaningful.
    ASSERT_EQ (params->count (host.plugin), (uint32_t) Braidmix::numParameters);
    const auto& vst3Parameters = vst3->getParameters();

    std::set<clap_id> ids;
    for (int i = 0; i < Braidmix::numParameters; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin, (uint32_t) i, &info));
        ids.insert (info.id);
        // CLAP host order and the VST3 list are compared by the same index i.
        auto* theirs = vst3Parameters[i];
        const auto name = juce::String::fromUTF8 (info.name);
        SCOPED_TRACE (name.toStdString());

        // Names must match exactly, with the VST3 name allowed up to 255 characters.
        EXPECT_EQ (name, theirs->getName (255));
        const auto range = rangeOf (i);
        // Exact equality: the CLAP double must be the table's float widened, with no rounding of
        // its own.
        EXPECT_EQ (info.min_value, range.start);
        EXPECT_EQ (info.max_value, range.end);
        // The VST3 reports its default normalised, so it is mapped through the same range to plain
        // before the float comparison.
        EXPECT_EQ ((float) info.default_value, range.convertFrom0to1 (theirs->getDefaultValue()));

        // The same words for the same value.
        for (const float normalised : { 0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f })
            EXPECT_EQ (clapText (host, info.id, range.convertFrom0to1 (normalised)), theirs->getText (normalised, 128))
                << "at " << normalised;

        // For slot indices below 72, i % 12 is the position inside the slot. For example, i = 37
        // is slot 3, position 1, and counts as XY only if 1 is xControl or yControl.
        const bool isXY = i < 72 && (i % 12 == Braidmix::xControl || i % 12 == Braidmix::yControl);
        // Only X, Y and the global Dry/Wet may carry the modulatable flag. Every other parameter
        // must lack it.
        const bool modulatable = isXY || i == 72 + Braidmix::dryWet;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0, modulatable);
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        // Stepped exactly when the table's interval is 1 or more. A continuous range has interval
        // 0, or a fraction below 1.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, range.interval >= 1.0f);
    }
    // Collected in a set, so a repeated id would shrink the count below numParameters.
    EXPECT_EQ (ids.size(), (size_t) Braidmix::numParameters) << "ids must be unique";

    double value = 0;
    // CLAP_INVALID_ID must be refused by get_value.
    EXPECT_FALSE (params->get_value (host.plugin, CLAP_INVALID_ID, &value));
}

TEST (ClapPlugin, ParameterTextsRoundTrip)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto ids = parameterIds (host);

    for (int i = 0; i < Braidmix::numParameters; ++i)
    {
        const auto range = rangeOf (i);
        for (const float normalised : { 0.0f, 0.3f, 0.5f, 0.9f, 1.0f })
        {
            // Text is produced from a plain value at each of five points across the range.
            const auto value = range.convertFrom0to1 (normalised);
            const auto text = clapText (host, ids[(size_t) i], value);
            // A sentinel far outside any range shows up if text_to_value returns true without
            // writing.
            double back = -12345.0;
            ASSERT_TRUE (params->text_to_value (host.plugin, ids[(size_t) i], text.toRawUTF8(), &back));
            // Parsing the text and formatting again must give the same text, so the displayed word
            // is stable.
            EXPECT_EQ (clapText (host, ids[(size_t) i], back), text) << "parameter " << i << " text " << text;
            // The tolerance is half a step plus 1e-4 of the span. For a hypothetical 0 to 100
            // range with step 0.1, that is 0.05 + 0.01 = 0.06.
            EXPECT_NEAR (back, value, range.interval * 0.5 + 1.0e-4 * (range.end - range.start))
                << "parameter " << i << " text " << text;
        }
    }

    // Words a user types.
    const std::map<std::pair<int, std::string>, double> typed {
        { { Braidmix::bypass, "ON" }, 1.0 },
        { { Braidmix::bypass, "off" }, 0.0 },
        { { Braidmix::xSequenceDivisions, "1/8" }, 8.0 },
        { { Braidmix::xSequenceDirection, "<--" }, 1.0 },
        { { 72 + Braidmix::inputAmp, "-INF dB" }, -70.0 },
        { { 72 + Braidmix::inputAmp, "+3.00 dB" }, 3.0 },
        { { 72 + Braidmix::dryWet, "42.5 %" }, 42.5 },
    };
    // Each key is a host index and a typed string. The slot-local indices such as bypass address
    // the first slot.
    for (const auto& [key, expected] : typed)
    {
        double back = -1.0;
        // The table covers any-case words ("ON", "off"), a fraction for divisions, an arrow for
        // direction, the "-INF dB" floor read as -70, a signed dB figure and a percent.
        ASSERT_TRUE (params->text_to_value (host.plugin, ids[(size_t) key.first], key.second.c_str(), &back));
        EXPECT_NEAR (back, expected, 1.0e-3) << key.second;
    }
    double unused = 0;
    // Parsing is also refused for an unknown id.
    EXPECT_FALSE (params->text_to_value (host.plugin, CLAP_INVALID_ID, "1", &unused));
}

TEST (ClapPlugin, StateMovesBetweenFormatsUnchanged)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);

    // Same bytes from both formats for the same instance state.
    const auto fresh = host.saveState();
    // Checked before anything is compared, since an empty state would match any prefix.
    ASSERT_FALSE (fresh.empty());
    // The CLAP's bytes go straight into the VST3 as component state.
    setVst3ComponentState (*vst3, fresh.data(), fresh.size());
    auto fromVst3 = toBytes (vst3ComponentState (*vst3));
    // The VST3's state must be at least as long as the CLAP's, because the prefix comparison below
    // reads that many bytes.
    ASSERT_GE (fromVst3.size(), fresh.size());
    // JUCE's VST3 binding appends its own private block; the plug-in's part is the same bytes.
    EXPECT_TRUE (std::equal (fresh.begin(), fresh.end(), fromVst3.begin()));

    // A session edited in the CLAP opens in the VST3 ...
    auto document = documentOf (fresh);
    ASSERT_NE (document, nullptr);
    // The edits go into the document by name: X of slot 3, the effect type of slot 2 and the
    // global mix.
    setParameterInDocument (*document, "x_ctl_3", 0.625f);
    setParameterInDocument (*document, "fx_type_ctl_2", 9.0f);
    setParameterInDocument (*document, "Dry_Wet", 33.3f);
    // The edited document is rewrapped and loaded into the CLAP.
    ASSERT_TRUE (host.loadState (bytesOf (*document)));
    // After a state load the plug-in must have asked the host to rescan its values at least once.
    EXPECT_GE (host.rescans, 1) << "the host re-reads the values after a load";
    const auto edited = host.saveState();
    setVst3ComponentState (*vst3, edited.data(), edited.size());
    // The test expects x_ctl_3 at host index 3 * 12 = 36. 0.625 is exact in binary, so equality is
    // safe.
    EXPECT_EQ (vst3->getParameters()[3 * 12]->getValue(), 0.625f);
    fromVst3 = toBytes (vst3ComponentState (*vst3));
    // The VST3 must reproduce the CLAP's edited bytes as its own prefix.
    EXPECT_TRUE (std::equal (edited.begin(), edited.end(), fromVst3.begin()));

    // ... and one from the VST3 (private block and all) opens in the CLAP.
    TestHost other (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (other.loaded());
    // These bytes carry JUCE's private block after the plug-in's part, and the CLAP must still
    // accept them.
    ASSERT_TRUE (other.loadState (fromVst3));
    // Saving again gives only the plug-in's part, equal to the edited bytes, with the extra block
    // dropped.
    EXPECT_EQ (other.saveState(), edited);
    const auto ids = parameterIds (other);
    EXPECT_EQ (clapValue (other, ids[3 * 12]), 0.625);
    // Index 2 * 12 + 2 = 26 is where the test expects fx_type_ctl_2, set to 9 above.
    EXPECT_EQ (clapValue (other, ids[2 * 12 + 2]), 9.0);
}

TEST (ClapPlugin, RenderEqualsTheVst3BitForBit)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    const auto ids = parameterIds (host);

    // A starting state with three effects, a running X sequence and a learned controller,
    // loaded into both.
    auto document = documentOf (host.saveState());
    // The defaults document from the CLAP is the base both formats will load.
    ASSERT_NE (document, nullptr);
    // Effect types are set in slots 0, 1 and 2, so three effects are in the chain.
    setParameterInDocument (*document, "fx_type_ctl_0", 9.0f);
    setParameterInDocument (*document, "fx_type_ctl_1", 4.0f);
    setParameterInDocument (*document, "fx_type_ctl_2", 16.0f);
    // The X sequence of slot 0 runs in sixteenths over 4 steps. The step values are given in the
    // SequenceData attribute below.
    setParameterInDocument (*document, "x_seq_active_0", 1.0f);
    setParameterInDocument (*document, "x_seq_divisions_0", 16.0f);
    setParameterInDocument (*document, "x_seq_steps_0", 4.0f);
    if (auto* sequence = document->getChildByName ("SequenceData"))
        sequence->setAttribute ("seq_0_0", "[0.1,0.9,0.3,0.7,0,0,0,0,0,0,0,0,0,0,0,0]");
    // The map is created when absent and then emptied, so CC 20 to y_ctl_1 is the only learned
    // controller.
    auto* map = document->getChildByName ("Braidmix_MIDI_MAP");
    if (map == nullptr)
        map = document->createNewChildElement ("Braidmix_MIDI_MAP");
    map->deleteAllChildElements();
    map->createNewChildElement ("y_ctl_1")->setAttribute ("cc", 20);
    // One byte image loaded into both, so any later difference comes from processing.
    const auto start = bytesOf (*document);

    ASSERT_TRUE (host.loadState (start));
    setVst3ComponentState (*vst3, start.data(), start.size());
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    // Prepared at the same rate and block size the CLAP was activated with.
    vst3->prepareToPlay (sampleRate, (int) blockSize);
    FixedPlayHead vst3PlayHead;
    // The VST3 reads its position from this object on each processBlock call.
    vst3->setPlayHead (&vst3PlayHead);

    // Host indices: 1 * 12 + xControl is X of slot 1, 2 * 12 + xControl or yControl is X or Y of
    // slot 2, and 72 + dryWet is the global mix.
    const int xOf1 = 1 * 12 + Braidmix::xControl, yOf2 = 2 * 12 + Braidmix::yControl,
              xOf2 = 2 * 12 + Braidmix::xControl, mix = 72 + Braidmix::dryWet;
    // Block 8 has two events at offset 64, which share one split, and one at 511, which forces a
    // one-sample piece. The MIDI events at blocks 6 and 9 send CC 20 with values 100 and 5.
    const std::vector<ScriptEvent> script {
        { 2, 100, xOf1, 0.25f },
        { 3, 0, mix, 60.0f },
        { 5, 37, yOf2, 0.8f },
        { 5, 300, xOf2, 0.1f },
        { 6, 200, -1, 100.0f, 20 },
        { 8, 64, xOf1, 0.75f },
        { 8, 64, yOf2, 0.2f },
        { 8, 511, mix, 85.0f },
        { 9, 3, -1, 5.0f, 20 },
        { 9, 100, xOf2, 0.5f },
        { 10, 256, xOf2, 0.9f },
    };
    // 14 * 512 = 7168 samples. Sixteenth steps at 2400 and 4800 fall inside blocks 4 (2048 to
    // 2559) and 9 (4608 to 5119), so the sequence steps within a block.
    constexpr int numBlocks = 14;

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    // The VST3 processes this buffer in place. After its pieces run, it holds the VST3's output
    // for the block.
    juce::AudioBuffer<float> theirs (2, (int) blockSize);
    EventList in, out;

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto blockStart = (long long) block * blockSize;
        for (uint32_t i = 0; i < blockSize; ++i)
        {
            // One value is written into both the CLAP input and the VST3 buffer, so the inputs are
            // identical sample for sample.
            inL[i] = theirs.getWritePointer (0)[i] = testSignal (0, blockStart + i);
            inR[i] = theirs.getWritePointer (1)[i] = testSignal (1, blockStart + i);
        }

        // The CLAP: one call with the events at their offsets.
        in.clear();
        // Output events from the previous block are discarded. They are not compared here.
        out.clear();
        // A set always holds 0 and 512. For example, block 5 becomes {0, 37, 300, 512}, giving
        // pieces [0,37), [37,300) and [300,512).
        std::set<uint32_t> splits { 0, blockSize };
        for (const auto& e : script)
            if (e.block == block)
            {
                // Parameter events go to the CLAP at their offset and mark a piece boundary for
                // the VST3.
                if (e.parameter >= 0)
                {
                    in.addParamValue (e.offset, ids[(size_t) e.parameter], e.value);
                    splits.insert (e.offset);
                }
                else
                {
                    // MIDI is sent as a control change on the first channel, 0xB0. It does not
                    // split the VST3 render but rides inside its piece.
                    in.addMidi (e.offset, 0xB0, (uint8_t) e.controller, (uint8_t) e.value);
                }
            }
        // One transport at the block start. The CLAP side gets no per-piece position, while the
        // VST3 gets one per piece through FixedPlayHead.
        const auto transport = clap_test::playingTransport (tempo, blockStart, sampleRate);
        const float* inputs[] = { inL.data(), inR.data() };
        float* outputs[] = { outL.data(), outR.data() };
        // A status other than CONTINUE aborts, since the comparison would be meaningless.
        ASSERT_EQ (host.process (inputs, outputs, blockSize, in, out, &transport), (clap_process_status) CLAP_PROCESS_CONTINUE);

        // The VST3: the same pieces, each with its parameters set first, as a VST3 host would.
        for (auto it = splits.begin(); std::next (it) != splits.end(); ++it)
        {
            // Consecutive split points bound one piece.
            const auto from = *it, to = *std::next (it);
            juce::MidiBuffer midi;
            for (const auto& e : script)
                if (e.block == block)
                {
                    // Every parameter event starts a piece, so matching on `from` applies each
                    // change exactly once, just before its piece, converted to normalised.
                    if (e.parameter >= 0 && e.offset == from)
                        vst3->getParameters()[e.parameter]->setValue (rangeOf (e.parameter).convertTo0to1 (e.value));
                    // MIDI lands in the piece containing its offset, made relative to that piece.
                    // For example, CC 20 at block 9 offset 3 is sample 3 of piece [0,100).
                    if (e.parameter < 0 && e.offset >= from && e.offset < to)
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, e.controller, (int) e.value),
                                       (int) (e.offset - from));
                }
            // The piece's absolute start. For example, block 5's piece from 37 is at 2560 + 37 =
            // 2597.
            vst3PlayHead.timeInSamples = blockStart + from;
            // The piece refers into `theirs` from sample `from` without copying, so in-place
            // processing writes the block's output at its real offsets.
            juce::AudioBuffer<float> piece (theirs.getArrayOfWritePointers(), 2, (int) from, (int) (to - from));
            vst3->processBlock (piece, midi);
        }

        for (uint32_t i = 0; i < blockSize; ++i)
        {
            // ASSERT stops at the first differing sample, reporting its block and index.
            ASSERT_EQ (outL[i], theirs.getSample (0, (int) i)) << "block " << block << " sample " << i;
            ASSERT_EQ (outR[i], theirs.getSample (1, (int) i)) << "block " << block << " sample " << i;
        }
    }

    // The learned controller moved Y of slot 2 to 5/127, and the plug-in told the host so.
    EXPECT_NEAR (clapValue (host, ids[1 * 12 + Braidmix::yControl]), 5.0 / 127.0, 0.001);
    // The mix was last set to 85 at block 8, offset 511, and the CLAP must report that plain
    // value.
    EXPECT_EQ (clapValue (host, ids[(size_t) mix]), 85.0);
    // The play head is a local about to be destroyed, so the VST3 must drop its pointer first.
    vst3->setPlayHead (nullptr);
    vst3->releaseResources();
}

TEST (ClapPlugin, PluginEditsReachTheHostAndHostEditsAreNotEchoed)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto ids = parameterIds (host);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    auto document = documentOf (host.saveState());
    // A CC 21 mapping to X of slot 4 is added to whatever map the defaults hold.
    auto* map = document->getChildByName ("Braidmix_MIDI_MAP");
    if (map == nullptr)
        map = document->createNewChildElement ("Braidmix_MIDI_MAP");
    map->createNewChildElement ("x_ctl_4")->setAttribute ("cc", 21);
    ASSERT_TRUE (host.loadState (bytesOf (*document)));
    // Activated after the load, so process below runs on the learned map.
    ASSERT_TRUE (host.activate (sampleRate, blockSize));

    // Collects the values of every value event for one id, in list order.
    const auto valueEventsIn = [] (const EventList& list, clap_id id) {
        std::vector<double> values;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].type == CLAP_EVENT_PARAM_VALUE)
                if (const auto& e = reinterpret_cast<const clap_event_param_value_t&> (list[i]); e.param_id == id)
                    values.push_back (e.value);
        return values;
    };

    // A learned controller moves a parameter inside process: the host hears of it from process.
    std::vector<float> l (blockSize), r (blockSize);
    const float* inputs[] = { l.data(), r.data() };
    float* outputs[] = { l.data(), r.data() };
    EventList in, out;
    // CC 21 at 127 moves X of slot 4 to 127 / 127 = 1.0.
    in.addMidi (10, 0xB0, 21, 127);
    // The host's own change to index 0 at offset 0, which the plug-in must apply but not report
    // back.
    in.addParamValue (0, ids[0], 0.5);
    host.process (inputs, outputs, blockSize, in, out, nullptr);
    // Exactly one report for index 48 (4 * 12), carrying 1.0.
    EXPECT_EQ (valueEventsIn (out, ids[4 * 12]), std::vector<double> { 1.0 });
    EXPECT_TRUE (valueEventsIn (out, ids[0]).empty()) << "the host's own automation came back";
    EXPECT_EQ (clapValue (host, ids[0]), 0.5);

    // Flush without processing: values apply, pending changes go out, nothing is echoed.
    in.clear();
    out.clear();
    // A mix change delivered through flush outside process, while the plug-in is active.
    in.addParamValue (0, ids[72 + Braidmix::dryWet], 12.5);
    params->flush (host.plugin, in.input(), out.output());
    EXPECT_EQ (clapValue (host, ids[72 + Braidmix::dryWet]), 12.5);
    // No output: the host's change is not echoed, and the controller change already went out from
    // process.
    EXPECT_EQ (out.size(), 0u);
    EXPECT_EQ (host.flushRequests, 0) << "no flush requested for changes made inside process or flush";

    // Deactivated, and flush must still apply values.
    host.deactivate();
    in.clear();
    // Index 1, the second parameter of the first slot, set to 0.25.
    in.addParamValue (0, ids[1], 0.25);
    params->flush (host.plugin, in.input(), out.output());
    EXPECT_EQ (clapValue (host, ids[1]), 0.25);
}

TEST (ClapPlugin, ModulationOffsetsXYAndMixWithoutTouchingState)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto ids = parameterIds (host);

    // One effect in slot 1, X at 0.5, Y at 0, fully wet.
    auto document = documentOf (host.saveState());
    // Type 6 in the first slot, X at 0.5, Y at 0 and the mix at 100, so any X or Y change is
    // audible in the output.
    setParameterInDocument (*document, "fx_type_ctl_0", 6.0f);
    setParameterInDocument (*document, "x_ctl_0", 0.5f);
    setParameterInDocument (*document, "y_ctl_0", 0.0f);
    setParameterInDocument (*document, "Dry_Wet", 100.0f);
    ASSERT_TRUE (host.loadState (bytesOf (*document)));
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    // This snapshot is the reference: modulation must never change the saved bytes.
    const auto stateBefore = host.saveState();

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    // Fills the block's test signal, processes it, requires no output events and returns the left
    // channel only.
    const auto renderWith = [&] (TestHost& instance, EventList& in, int block) {
        for (uint32_t i = 0; i < blockSize; ++i)
        {
            inL[i] = testSignal (0, (long long) block * blockSize + i);
            inR[i] = testSignal (1, (long long) block * blockSize + i);
        }
        const float* inputs[] = { inL.data(), inR.data() };
        float* outputs[] = { outL.data(), outR.data() };
        EventList out;
        instance.process (inputs, outputs, blockSize, in, out, nullptr);
        // Modulation must not generate value reports back to the host.
        EXPECT_EQ (out.size(), 0u) << "modulation is not a parameter change";
        return std::vector<float> (outL.begin(), outL.end());
    };
    const auto render = [&] (EventList& in, int block) { return renderWith (host, in, block); };

    // A twin instance renders the same input with X automated to the modulated value.
    TestHost twin (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (twin.loaded());
    // The twin starts from the same bytes, so only the events differ between the two instances.
    ASSERT_TRUE (twin.loadState (stateBefore));
    ASSERT_TRUE (twin.activate (sampleRate, blockSize));
    const auto renderTwin = [&] (EventList& in, int block) { return renderWith (twin, in, block); };

    EventList mod, automation, none;
    // ids[0] is the first slot's X: a modulation of +0.25 on a base of 0.5.
    mod.addParamMod (0, ids[0], 0.25); // 0.5 + 0.25
    // The twin automates X to the sum, 0.75, directly.
    automation.addParamValue (0, ids[0], 0.75);
    // Events arrive only in block 0. Blocks 1 to 3 check that the modulation persists until the
    // host changes it.
    for (int block = 0; block < 4; ++block)
    {
        const auto modulated = render (block == 0 ? mod : none, block);
        const auto automated = renderTwin (block == 0 ? automation : none, block);
        ASSERT_EQ (modulated, automated) << "block " << block;
    }
    // The stored value ignores modulation and stays at the base 0.5.
    EXPECT_EQ (clapValue (host, ids[0]), 0.5) << "the stored value stays the automated one";
    EXPECT_EQ (host.saveState(), stateBefore);

    // Clamped to the range: +2 on 0.5 is X at 1.
    EventList bigMod, top;
    // 0.5 + 2.0 = 2.5 is clamped to the range top of 1, matched by the twin automating to 1.0.
    bigMod.addParamMod (0, ids[0], 2.0);
    top.addParamValue (0, ids[0], 1.0);
    for (int block = 4; block < 6; ++block)
        ASSERT_EQ (render (block == 4 ? bigMod : none, block), renderTwin (block == 4 ? top : none, block));

    // Ends when the host's modulation ends (amount 0): back to the automated value.
    EventList endMod, back;
    // The amount replaces the previous one rather than adding to it. Sending 0 returns X to its
    // base of 0.5, not 2.5.
    endMod.addParamMod (0, ids[0], 0.0);
    back.addParamValue (0, ids[0], 0.5);
    for (int block = 6; block < 8; ++block)
        ASSERT_EQ (render (block == 6 ? endMod : none, block), renderTwin (block == 6 ? back : none, block));

    // Dry/Wet and Y take modulation the same way; other parameters ignore it.
    EventList mixMod, mixAuto;
    // Mix 100 - 40 gives 60, and Y 0 + 0.3 gives 0.3. The effect type modulation of +5 must change
    // nothing, so the twin leaves the type alone.
    mixMod.addParamMod (0, ids[72 + Braidmix::dryWet], -40.0);
    mixMod.addParamMod (0, ids[Braidmix::yControl], 0.3);
    mixMod.addParamMod (0, ids[Braidmix::effectType], 5.0);
    mixAuto.addParamValue (0, ids[72 + Braidmix::dryWet], 60.0);
    mixAuto.addParamValue (0, ids[Braidmix::yControl], 0.3);
    for (int block = 8; block < 10; ++block)
        ASSERT_EQ (render (block == 8 ? mixMod : none, block), renderTwin (block == 8 ? mixAuto : none, block));
    // After all rounds the saved bytes still equal the snapshot.
    EXPECT_EQ (host.saveState(), stateBefore);
}

/** The test home's MIDI preset folder, emptied. The first instance in a home gives it the factory
    library; one is made (and gone) first, so the folder stays as the test leaves it. */
juce::File emptyMidiPresetFolder()
{
    {
        // Created and destroyed in its own scope, so any first-run seeding of the folder is over
        // before it is deleted.
        TestHost seeding (BRAIDMIX_CLAP_PATH);
    }
    const auto folder = braidmix_test::midiPresetFolder();
    // Deleted and recreated, so the folder exists but holds no presets.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** The preset name the plug-in's state holds. */
juce::String presetNameOf (const TestHost& host)
{
    // An empty string results when the state does not parse or lacks a Metadata element.
    const auto document = documentOf (host.saveState());
    const auto* metadata = document != nullptr ? document->getChildByName ("Metadata") : nullptr;
    return metadata != nullptr ? metadata->getStringAttribute ("Preset_Name") : juce::String();
}

TEST (ClapPlugin, ProcessAllocatesNothing)
{
    // Program 3 below is the fourth factory MIDI preset: every block applies it again over the
    // host's values, and tells the host each parameter it moves.
    emptyMidiPresetFolder(); // after the home's seeding
    // Filled again only with the factory presets, in the folder just emptied.
    const auto folder = braidmix_test::midiPresetFolderWithFactoryPresets();
    // At least four files, so program 3 has a preset to select.
    ASSERT_GE (folder.getNumberOfChildFiles (juce::File::findFiles, "*.brxp"), 4);
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto ids = parameterIds (host);
    ASSERT_TRUE (host.activate (sampleRate, blockSize));

    // Constant nonzero input, processed in place.
    std::vector<float> l (blockSize, 0.1f), r (blockSize, -0.1f);
    const float* inputs[] = { l.data(), r.data() };
    float* outputs[] = { l.data(), r.data() };
    EventList in, out;
    // 40 groups spaced 12 samples apart. The last, k = 39, ends at 39 * 12 + 2 = 470, inside the
    // block. Each group holds a value change, a modulation on index 0 and a CC 7 whose value is k.
    for (uint32_t k = 0; k < 40; ++k)
    {
        in.addParamValue (k * 12, ids[k % 75], 0.5);
        in.addParamMod (k * 12 + 1, ids[0], 0.1);
        in.addMidi (k * 12 + 2, 0xB0, 7, (uint8_t) k);
    }
    // A program change to 3 at offset 5, among the first group's events.
    in.addMidi (5, 0xC0, 3, 0);
    // A transport event mid-block with a different tempo and position, so tempo handling runs
    // inside the measured calls too.
    in.addTransport (100, clap_test::playingTransport (97.0, 12345, sampleRate));
    // Room is reserved so that output events appended during the counted calls cannot allocate on
    // the host side.
    out.reserve (1000);
    const auto transport = clap_test::playingTransport (120.0, 0, sampleRate);

    // This call is outside the counter, so one-time first-use work is not counted.
    host.process (inputs, outputs, blockSize, in, out, &transport); // first touches of everything
    // The same input list is replayed in each round, with output cleared but its capacity kept.
    for (int round = 0; round < 4; ++round)
    {
        out.clear();
        braidmix_test::ScopedAllocationCount allocations;
        host.process (inputs, outputs, blockSize, in, out, &transport);
        EXPECT_EQ (allocations.count(), 0u) << "round " << round;
        // Each round must report parameter changes, showing the preset was applied again under the
        // counter.
        EXPECT_GT (out.size(), 0u) << "round " << round << ": the preset moved no parameter";
    }
    EXPECT_EQ (presetNameOf (host), "04 Big Space");
    // The plug-in is destroyed before the folder it reads is deleted.
    host.destroyPlugin();
    folder.deleteRecursively();
}

TEST (ClapPlugin, ProgramChangeSelectsAMidiPreset)
{
    // The MIDI preset folder of the test's home, with one preset: program 0.
    const auto folder = emptyMidiPresetFolder();
    // The only file in the emptied folder, which makes it program 0.
    const auto source = juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets/MIDI/02 Dub Throw.brxp");
    ASSERT_TRUE (source.copyFileTo (folder.getChildFile (source.getFileName())));

    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    const auto presetName = [&] { return presetNameOf (host); };
    // Checked first, so the change below is not already in place.
    ASSERT_NE (presetName(), "02 Dub Throw");

    std::vector<float> l (blockSize), r (blockSize);
    const float* inputs[] = { l.data(), r.data() };
    float* outputs[] = { l.data(), r.data() };
    // A state the host loads is not an edit of the user's.
    ASSERT_TRUE (host.loadState (host.saveState()));
    // Twenty main-loop turns give the plug-in's timer time to report, if it is going to.
    for (int tick = 0; tick < 20; ++tick)
        host.runMainLoopOnce();
    // Loading a state must not mark the project as changed.
    EXPECT_EQ (host.dirtyMarks, 0);

    EventList in, out;
    // A program change to 0 at offset 100.
    in.addMidi (100, 0xC0, 0, 0);
    host.process (inputs, outputs, blockSize, in, out, nullptr);
    EXPECT_EQ (presetName(), "02 Dub Throw");
    // Output must contain value events for the preset's parameters.
    EXPECT_GT (out.size(), 0u) << "the preset's parameter values are told to the host";

    // Its steps and name reach the host as a changed project, from the plug-in's timer.
    for (int tick = 0; tick < 20; ++tick)
        host.runMainLoopOnce();
    // Exactly one mark after the timer runs, not one per parameter.
    EXPECT_EQ (host.dirtyMarks, 1);

    // The instance goes before the folder is removed.
    host.destroyPlugin();
    folder.deleteRecursively();
}

TEST (ClapPlugin, TimerAndFdExtensionsAnswerWhileThePluginRegistersThem)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    // One timer is registered by the end of construction.
    ASSERT_EQ (host.timers.size(), 1u);
    EXPECT_TRUE (host.timerExtensionWhileRegistering);
#if JUCE_LINUX || JUCE_BSD
    // Only on these platforms is at least one file descriptor registered.
    ASSERT_FALSE (host.fds.empty());
    EXPECT_TRUE (host.fdExtensionWhileRegistering);
#endif
}

TEST (ClapPlugin, ResetPlaysAsAFreshInstanceAndAllocatesNothing)
{
    braidmix_test::startNewInstancesAtDefaults();
    // Both instances are created from the defaults and given the same chain below.
    TestHost played (BRAIDMIX_CLAP_PATH), fresh (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (played.loaded() && fresh.loaded());
    auto document = documentOf (played.saveState());
    ASSERT_NE (document, nullptr);
    // The chain keeps sounding after its input stops, which is what the reset must clear.
    braidmix_test::setUpEchoingChain (*document);
    for (auto* host : { &played, &fresh })
    {
        ASSERT_TRUE (host->loadState (bytesOf (*document)));
        ASSERT_TRUE (host->activate (sampleRate, blockSize));
    }

    // 40 blocks = 20480 samples of signal to fill the chain's memory.
    renderTestSignal (played, 0, 40, false);
    const auto echoes = renderTestSignal (played, 40, 4, true);
    // Silent blocks 40 to 43 must still carry output above 1e-3, proving there is state to clear.
    ASSERT_GT (*std::max_element (echoes.begin(), echoes.end()), 1.0e-3f) << "the chain rings on";

    {
        braidmix_test::ScopedAllocationCount allocations;
        // The reset runs under the counter and must allocate nothing.
        played.plugin->reset (played.plugin);
        EXPECT_EQ (allocations.count(), 0u);
    }
    // Both render blocks 44 to 73 with the same input and transport. The played instance must
    // match the one that never processed, bit for bit.
    EXPECT_EQ (renderTestSignal (played, 44, 30, false), renderTestSignal (fresh, 44, 30, false));
}

// Values a host flushes before activation play from the first frame: the levels are the saved
// ones at once, and a reset() later sounds exactly like that fresh start.
TEST (ClapPlugin, ActivationStartsAtTheFlushedValuesAsResetDoes)
{
    braidmix_test::startNewInstancesAtDefaults();
    // All values are queued at offset 0 and handed over through flush, with no process call.
    const auto flush = [] (TestHost& host, const std::vector<std::pair<clap_id, double>>& values) {
        EventList in, out;
        for (const auto& [id, value] : values)
            in.addParamValue (0, id, value);
        host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS)->flush (host.plugin, in.input(), out.output());
    };

    {
        // A THRU chain at the quiet levels: from the first frame, what those levels give.
        TestHost host (BRAIDMIX_CLAP_PATH);
        ASSERT_TRUE (host.loaded());
        const auto ids = parameterIds (host);
        const auto levels = braidmix_test::quietLevels;
        // A global parameter's host index is 72 + kind.
        const auto global = [&] (int kind) { return ids[(size_t) (Braidmix::numSlots * Braidmix::numSlotParameters + kind)]; };
        flush (host, { { global (Braidmix::inputAmp), levels.inputDb },
                       { global (Braidmix::outputAmp), levels.outputDb },
                       { global (Braidmix::dryWet), levels.mixPercent } });
        // Activation after the flush, so the first rendered frame must already use these levels.
        ASSERT_TRUE (host.activate (sampleRate, blockSize));
        const int blocks = 8;
        // 8 blocks = 4096 samples per channel.
        const auto out = renderTestSignal (host, 0, blocks, false);
        std::vector<std::vector<float>> channels;
        for (int c = 0; c < 2; ++c)
        {
            std::vector<float> input;
            for (long long i = 0; i < blocks * (long long) blockSize; ++i)
                input.push_back (testSignal (c, i));
            // A separately computed reference over the whole signal for one channel.
            channels.push_back (braidmix_test::thruAtLevels (input, levels, sampleRate));
        }
        std::vector<float> expected; // as the render lays it out: block after block, left then right
        // Per block, the left slice then the right slice, matching the render's layout.
        for (int b = 0; b < blocks; ++b)
            for (const auto& channel : channels)
                expected.insert (expected.end(), channel.begin() + b * (int) blockSize, channel.begin() + (b + 1) * (int) blockSize);
        // A 1e-6 tolerance rather than equality, since the reference is a separate computation.
        EXPECT_LT (braidmix_test::worstDifference (out, expected), 1.0e-6f);
    }

    // Every parameter at a random value: the fresh activation, then the same instance after a
    // while of playing and a reset, bit for bit.
    juce::Random random (20261213);
    // Three rounds, each a fresh instance with a new draw of values.
    for (int round = 0; round < 3; ++round)
    {
        TestHost host (BRAIDMIX_CLAP_PATH);
        ASSERT_TRUE (host.loaded());
        const auto ids = parameterIds (host);
        std::vector<std::pair<clap_id, double>> values;
        for (size_t index = 0; index < ids.size(); ++index)
        {
            const auto range = rangeOf ((int) index);
            // Snapped to a legal value, so stepped parameters get whole steps. A draw inside a
            // step of 1 lands on a whole value.
            values.emplace_back (ids[index], range.snapToLegalValue (range.convertFrom0to1 (random.nextFloat())));
        }
        // Flushed before activation, so the first render starts at these values.
        flush (host, values);
        ASSERT_TRUE (host.activate (sampleRate, blockSize));
        // Blocks 0 to 11 right after activation.
        const auto fresh = renderTestSignal (host, 0, 12, false);
        // Five more blocks, 12 to 16, fill internal state that the reset must clear.
        renderTestSignal (host, 12, 5, false);
        host.plugin->reset (host.plugin);
        // After the reset, replaying from block 0 with the same input and transport must reproduce
        // the fresh render.
        EXPECT_EQ (renderTestSignal (host, 0, 12, false), fresh) << "round " << round;
    }
}

TEST (ClapPlugin, StateLoadSaysWhetherItApplied)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    // Every refused load below is compared against these bytes.
    const auto before = host.saveState();
    ASSERT_FALSE (before.empty());

    // A document 1000 elements deep, in the host state's wrapping (magic, length, text).
    std::string deep = "<Braidmix_Saved_Data>";
    // 1000 opening and 1000 closing tags build a nesting 1000 levels deep inside the expected
    // root.
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1000; ++i)
        deep += "</a>";
    deep += "</Braidmix_Saved_Data>";
    juce::MemoryOutputStream deepState;
    // The wrapping is a 32-bit marker, then the text length counting its terminator, then the text
    // and terminator.
    deepState.writeInt (0x21324356);
    deepState.writeInt ((int) deep.size() + 1);
    deepState.write (deep.c_str(), deep.size() + 1);

    // One mebibyte of bytes from a seeded generator, the same on every run.
    std::vector<unsigned char> random (1 << 20);
    juce::Random rng (28);
    for (auto& b : random)
        b = (unsigned char) rng.nextInt (256);

    // A well-formed document whose root is a different element, wrapped validly.
    juce::XmlElement otherRoot ("Braidmix_MIDI_MAP");
    // Five refusals: no bytes, the first half of a valid state, noise, excessive nesting and a
    // foreign root.
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> refused {
        { "empty", {} },
        { "truncated", std::vector<unsigned char> (before.begin(), before.begin() + (long) before.size() / 2) },
        { "random", random },
        { "deep", toBytes (deepState.getMemoryBlock()) },
        { "another document", bytesOf (otherRoot) },
    };
    for (const auto& [name, bytes] : refused)
    {
        // Each load must fail and leave the saved state byte for byte as before.
        EXPECT_FALSE (host.loadState (bytes)) << name;
        EXPECT_EQ (host.saveState(), before) << name << ": the instance keeps its state";
    }

    // Every factory preset, as the state a host would keep of it.
    int presets = 0;
    // A recursive search of the presets folder for .brxp files.
    for (const auto& file : juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.brxp"))
    {
        // Read as plain XML and wrapped with bytesOf, the way a host would store it.
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr) << file.getFileName();
        EXPECT_TRUE (host.loadState (bytesOf (*xml))) << file.getFileName();
        ++presets;
    }
    // More than 30, so a search that found nothing cannot pass silently.
    EXPECT_GT (presets, 30);
}

TEST (ClapPlugin, TailFollowsTheChainAndTheTempoAndTheHostHearsOfIt)
{
    braidmix_test::startNewInstancesAtDefaults();
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto ids = parameterIds (host);
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    const auto* tail = host.extension<clap_plugin_tail_t> (CLAP_EXT_TAIL);
    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    // The current answer, read while the plug-in is active.
    const auto tailNow = [&] { return tail->get (host.plugin); };
    // Ten turns of the main loop, where the plug-in's timer sends tail notices.
    const auto idle = [&] {
        for (int tick = 0; tick < 10; ++tick)
            host.runMainLoopOnce();
    };
    // Changes go through flush while active but outside process.
    const auto set = [&] (int index, double value) {
        EventList in, out;
        in.addParamValue (0, ids[(size_t) index], value);
        params->flush (host.plugin, in.input(), out.output());
    };
    // One silent block at the given tempo. process is the only place the tempo reaches the
    // plug-in.
    const auto playAt = [&] (double bpm) {
        std::vector<float> l (blockSize), r (blockSize);
        const float* inputs[] = { l.data(), r.data() };
        float* outputs[] = { l.data(), r.data() };
        EventList in, out;
        const auto transport = clap_test::playingTransport (bpm, 0, sampleRate);
        host.process (inputs, outputs, blockSize, in, out, &transport);
    };

    // Pending notices from activation are drained first, so the count below starts clean.
    idle();
    const auto thru = tailNow();
    const auto changesBefore = host.tailChanges;

    // PING-PONG at one beat, low feedback: a few seconds, twice as long at half the tempo.
    set (Braidmix::effectType, 2.0);
    // The test's comment calls X 0.8 one beat.
    set (Braidmix::xControl, 0.8);
    set (Braidmix::yControl, 0.0);
    playAt (120.0);
    const auto at120 = tailNow();
    // More than one second, 48000 samples, above the tail of the plain chain.
    EXPECT_GT (at120, thru + (uint32_t) sampleRate);
    idle();
    // Exactly one notice, sent from the timer after the tempo reached the plug-in.
    EXPECT_EQ (host.tailChanges, changesBefore + 1) << "the host hears of the new tail from the timer";
    playAt (60.0);
    // Half the tempo doubles the delay-dependent part. If at120 - thru were 96000, the expected
    // value would be 192000, within 1% of at120.
    EXPECT_NEAR ((double) (tailNow() - thru), 2.0 * (double) (at120 - thru), 0.01 * (double) at120);
    idle();
    // The second tempo brings exactly one more notice.
    EXPECT_EQ (host.tailChanges, changesBefore + 2);

    // Endless, and back when the slot is bypassed.
    set (Braidmix::effectType, 3.0);
    // Y at 1 makes the tail endless, reported as UINT32_MAX, with no process call needed.
    set (Braidmix::yControl, 1.0);
    EXPECT_EQ (tailNow(), UINT32_MAX);
    // Bypassing the first slot returns the tail exactly to the plain chain's value.
    set (Braidmix::bypass, 1.0);
    EXPECT_EQ (tailNow(), thru);
}

//==============================================================================
// Notes reach the sequencer trigger the same way whichever dialect the host sends them in: CLAP
// note events (with a wildcard release) and MIDI note messages give the same output to the bit, and
// an output other than the one without notes.
TEST (ClapPlugin, ClapNotesAndMidiNotesTriggerTheSequencersAlike)
{
    // Renders 24 blocks under one dialect. 0 sends no notes at all, giving the baseline.
    const auto render = [] (int dialect) {
        TestHost host (BRAIDMIX_CLAP_PATH);
        EXPECT_TRUE (host.loaded());
        const auto* notePorts = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
        clap_note_port_info_t port {};
        EXPECT_TRUE (notePorts->get (host.plugin, 0, true, &port));
        // Both CLAP and MIDI dialects are supported, with MIDI preferred.
        EXPECT_EQ (port.supported_dialects, (uint32_t) (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI));
        EXPECT_EQ (port.preferred_dialect, (uint32_t) CLAP_NOTE_DIALECT_MIDI);

        auto document = documentOf (host.saveState());
        braidmix_test::setUpEchoingChain (*document);
        // The trigger mode is set on the root, so held notes gate the sequencers.
        document->setAttribute ("Sequencer_Trigger", "Gate");
        EXPECT_TRUE (host.loadState (bytesOf (*document)));
        EXPECT_TRUE (host.activate (sampleRate, blockSize));

        std::vector<float> rendered;
        std::vector<float> l (blockSize), r (blockSize);
        const float* inputs[] = { l.data(), r.data() };
        float* outputs[] = { l.data(), r.data() };
        for (int block = 0; block < 24; ++block)
        {
            for (uint32_t i = 0; i < blockSize; ++i)
            {
                l[i] = testSignal (0, block * (long long) blockSize + i);
                r[i] = testSignal (1, block * (long long) blockSize + i);
            }
            // A fresh event list for each block, so no note repeats.
            EventList in, out;
            // The CLAP note-on has velocity 0.8; the MIDI note-on uses velocity 102 on the same
            // channel and key.
            const auto onAt = [&] (uint32_t time, int channel, int key) {
                if (dialect == CLAP_NOTE_DIALECT_CLAP)
                    in.addNote (time, CLAP_EVENT_NOTE_ON, (int16_t) channel, (int16_t) key, 0.8);
                else if (dialect == CLAP_NOTE_DIALECT_MIDI)
                    in.addMidi (time, (uint8_t) (0x90 | channel), (uint8_t) key, 102);
            };
            // The CLAP side sends a note-off with key -1, the wildcard. The MIDI side sends
            // controller 123, All Notes Off.
            const auto releaseAllAt = [&] (uint32_t time, int channel) {
                if (dialect == CLAP_NOTE_DIALECT_CLAP)
                    in.addNote (time, CLAP_EVENT_NOTE_OFF, (int16_t) channel, -1, 0.0);
                else if (dialect == CLAP_NOTE_DIALECT_MIDI)
                    in.addMidi (time, (uint8_t) (0xB0 | channel), 123, 0);
            };
            // Two keys held on the first channel from block 3.
            if (block == 3)
                onAt (177, 0, 60), onAt (300, 0, 64);
            if (block == 9)
                releaseAllAt (5, 0);
            // The last sample of block 14, on the third channel.
            if (block == 14)
                onAt (511, 2, 48);
            if (block == 20)
            {
                // A CLAP choke, compared against a plain MIDI note-off, 0x82, for the same key.
                if (dialect == CLAP_NOTE_DIALECT_CLAP)
                    in.addNote (40, CLAP_EVENT_NOTE_CHOKE, 2, 48, 0.0);
                else if (dialect == CLAP_NOTE_DIALECT_MIDI)
                    in.addMidi (40, 0x82, 48, 0);
            }
            const auto transport = clap_test::playingTransport (tempo, block * (long long) blockSize, sampleRate);
            EXPECT_EQ (host.process (inputs, outputs, blockSize, in, out, &transport), CLAP_PROCESS_CONTINUE);
            rendered.insert (rendered.end(), l.begin(), l.end());
            rendered.insert (rendered.end(), r.begin(), r.end());
        }
        // The instance is destroyed before its output is returned.
        host.destroyPlugin();
        return rendered;
    };

    const auto clapNotes = render (CLAP_NOTE_DIALECT_CLAP);
    const auto midiNotes = render (CLAP_NOTE_DIALECT_MIDI);
    const auto noNotes = render (0);
    // Equal sizes first, so the equality below compares like with like.
    ASSERT_EQ (clapNotes.size(), midiNotes.size());
    EXPECT_TRUE (clapNotes == midiNotes);
    // The note renders must differ from the baseline, or the equality above would prove nothing.
    EXPECT_FALSE (clapNotes == noNotes);
}

// The remote control pages: one per slot and "Main", from the moment the plug-in exists, each
// control a parameter the plug-in has (or none, on purpose), named as the page says.
TEST (ClapPlugin, RemoteControlPagesNameValidParametersOfTheirSlot)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto* remote = host.extension<clap_plugin_remote_controls_t> (CLAP_EXT_REMOTE_CONTROLS);
    ASSERT_NE (remote, nullptr);
    // The compatibility id must return the same interface pointer.
    EXPECT_EQ (host.extension<clap_plugin_remote_controls_t> (CLAP_EXT_REMOTE_CONTROLS_COMPAT), remote);

    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    std::map<clap_id, std::string> names;
    for (uint32_t i = 0; i < params->count (host.plugin); ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin, i, &info));
        // Id-to-name lookup for checking each page's controls.
        names[info.id] = info.name;
    }

    // Seven pages: one per slot, numbered 1 to 6, then "Main" at index 6.
    ASSERT_EQ (remote->count (host.plugin), 7u);
    std::set<clap_id> pageIds;
    for (uint32_t index = 0; index < 7; ++index)
    {
        clap_remote_controls_page_t page {};
        ASSERT_TRUE (remote->get (host.plugin, index, &page));
        pageIds.insert (page.page_id);
        EXPECT_FALSE (page.is_for_preset);
        const std::string pageName = page.page_name;
        const auto isMain = index == 6;
        // Slot pages are named "FX 1" to "FX 6", from index + 1.
        EXPECT_EQ (pageName, isMain ? "Main" : "FX " + std::to_string (index + 1));
        EXPECT_EQ (std::string (page.section_name), isMain ? "Main" : "Effects");

        // Main holds three controls and five empty places. A slot page holds eight.
        const std::vector<std::string> expected = isMain
                                                      ? std::vector<std::string> { "Input Amp", "Output Amp", "Dry/Wet", "", "", "", "", "" }
                                                      : std::vector<std::string> { "X", "Y", "Type", "Bypass", "X Seq Active", "Y Seq Active", "X Seq Rate", "Y Seq Rate" };
        for (size_t k = 0; k < 8; ++k)
        {
            const auto id = page.param_ids[k];
            // An empty place must carry CLAP_INVALID_ID.
            if (expected[k].empty())
            {
                EXPECT_EQ (id, CLAP_INVALID_ID) << pageName << " control " << k;
                continue;
            }
            // The id must be an existing parameter before its name is read.
            ASSERT_TRUE (names.count (id) == 1) << pageName << " control " << k << ": no such parameter";
            // Slot parameters carry the page name as a prefix, for example "FX 2 X Seq Rate".
            EXPECT_EQ (names[id], isMain ? expected[k] : pageName + " " + expected[k]);
        }
    }
    // Seven distinct page ids.
    EXPECT_EQ (pageIds.size(), 7u);
    clap_remote_controls_page_t past {};
    // Index 7 is past the end and must be refused.
    EXPECT_FALSE (remote->get (host.plugin, 7, &past));
}

// The quality arrives with a host state: the latency the host reads follows it. An inactive
// plug-in tells the host through its latency extension, an active one asks to be restarted (a
// host takes a new latency only then).
TEST (ClapPlugin, LatencyFollowsTheQualityAndAnActivePluginAsksForARestart)
{
    TestHost host (BRAIDMIX_CLAP_PATH);
    ASSERT_TRUE (host.loaded());
    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    // Inactive at default quality: no latency.
    EXPECT_EQ (latency->get (host.plugin), 0u);

    const auto standard = host.saveState();
    auto document = documentOf (standard);
    ASSERT_NE (document, nullptr);
    // Quality is set on the document's root, and only that attribute changes.
    document->setAttribute ("Quality", "High");
    const auto high = bytesOf (*document);

    ASSERT_TRUE (host.loadState (high));
    // Each slot adds the high-quality latency, giving numSlots * highQualityLatency in total.
    EXPECT_EQ (latency->get (host.plugin), (uint32_t) (Braidmix::numSlots * Braidmix::dsp::highQualityLatency));
    // Inactive: one latency notice and no restart request.
    EXPECT_EQ (host.latencyChanges, 1);
    EXPECT_EQ (host.restartRequests, 0);

    ASSERT_TRUE (host.activate (sampleRate, blockSize));
    // Loading the default quality while active.
    ASSERT_TRUE (host.loadState (standard));
    // The new value is readable at once.
    EXPECT_EQ (latency->get (host.plugin), 0u);
    // Active: one restart request, and the notice count stays at 1.
    EXPECT_EQ (host.restartRequests, 1);
    EXPECT_EQ (host.latencyChanges, 1);
}
