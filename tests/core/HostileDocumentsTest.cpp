// Documents from outside (host chunks, preset files, MIDI map files) that once got past the readers:
// step values and view modes that were no usable numbers, and XML that JUCE's reader never finishes.

#include "support/PresetTestSupport.h"
#include "core/NestingLimit.h"
#include "core/PreferencesFile.h"
#include "core/PresetLibrary.h"
#include "core/StateDocument.h"
#include "support/ProcessorFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using Braidmix::BraidmixAudioProcessor;
using Braidmix::StateDocument;

TEST (HostileDocuments, StepElementsThatAreNoFiniteFloatReadAsZero)
{
    // Before, these reached the sequencers as NaN or infinity, and a saved state wrote them as null.
    const auto row = StateDocument::readStepRow (
        juce::String ("[1e39, -1e39, 1e400, \"NaN\", \"-Infinity\", \"1e39\", 0.5, 3.4e38, \"0.25\", -2]"));
    const float expected[] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 3.4e38f, 0.25f, -2.0f };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (row[i], expected[i]) << "element " << i;
}

TEST (HostileDocuments, ViewModesOtherThanTheThreeViewsReadAsThePad)
{
    // 1e300 and 2147483648 do not fit an int: converting them was undefined.
    std::array<int, Braidmix::numSlots> modes { 2, 2, 2, 2, 2, 2 };
    EXPECT_TRUE (StateDocument::readViewModes (juce::String ("[1e300, -1, 3, 2147483648, 2.5, 1]"), modes));
    EXPECT_EQ (modes, (std::array<int, Braidmix::numSlots> { 0, 0, 0, 0, 2, 1 }));
}

namespace
{
/** Runs fn on a thread of its own; false if it has not returned within 20 s. */
template <typename Fn>
bool returnsInTime (Fn fn)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    std::thread ([fn, done] { fn(); done->store (true); }).detach();
    for (int i = 0; i < 2000 && ! done->load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return done->load();
}
} // namespace

// JUCE's XML reader loops for good on a processing instruction followed by text inside an element,
// and steps over a NUL behind a broken UTF-8 sequence to find one there. Every way in refuses
// such text and changes nothing.
TEST (HostileDocuments, XmlThatWouldHangTheReaderIsRefusedEverywhere)
{
    static const char brokenUtf8[] = "<Braidmix>x\xf3\x11\0\0<?pi?>y</Braidmix>";
    const std::string bodies[] = {
        "<Braidmix><?pi?>x</Braidmix>",
        std::string (brokenUtf8, sizeof (brokenUtf8) - 1),
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("hostile", "");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& body : bodies)
    {
        // Raw bytes throughout: a juce::String would end the text at the NUL.
        const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Braidmix_Saved_Data>" + body
                              + "</Braidmix_Saved_Data>";
        const auto map = "<Braidmix_MIDI_MAP>" + body + "</Braidmix_MIDI_MAP>";

        auto chunk = std::make_shared<juce::MemoryOutputStream>();
        chunk->writeInt (0x21324356);
        chunk->writeInt ((int) document.size());
        chunk->write (document.data(), document.size());
        const auto presetFile = folder.getChildFile ("hostile.brxp");
        const auto mapFile = folder.getChildFile ("hostile.mpcc");
        ASSERT_TRUE (presetFile.replaceWithData (document.data(), document.size()));
        ASSERT_TRUE (mapFile.replaceWithData (map.data(), map.size()));

        // Held past a failure: a thread that never returns still uses it.
        auto p = std::make_unique<BraidmixAudioProcessor>();
        p->prepareToPlay (44100.0, 64);
        const auto before = p->createStateXml (true, true)->toString();
        auto mapLoaded = std::make_shared<std::atomic<bool>> (true);

        const bool finished = returnsInTime ([raw = p.get(), chunk, presetFile, mapFile, mapLoaded] {
            raw->setStateInformation (chunk->getData(), (int) chunk->getDataSize());
            raw->loadPresetFile (presetFile);
            mapLoaded->store (raw->ccMapper().loadMapFile (mapFile));
        });
        if (! finished)
        {
            p.release();
            FAIL() << "the reader did not return";
        }

        EXPECT_EQ (p->createStateXml (true, true)->toString(), before);
        EXPECT_FALSE (mapLoaded->load());
        EXPECT_EQ (Braidmix::PresetLibrary::parseDocument (juce::String::fromUTF8 (document.data(), (int) document.size())),
                   nullptr);
    }
    folder.deleteRecursively();
}

// JUCE keeps both of two same-named attributes: the state tree read the first value and the saved
// state wrote the last, so what played and what was saved differed. Such XML is refused as bad.
TEST (HostileDocuments, RepeatedAttributesMakeTheDocumentBad)
{
    BraidmixAudioProcessor p;
    const auto before = p.createStateXml (false, false)->toString();
    const juce::String original = "<PARAM id=\"bypass_4\" value=\"0.0\"/>";
    ASSERT_TRUE (before.contains (original));
    const auto text = before.replace (original, "<PARAM id=\"bypass_4\" value=\"0.0\" value=\"1.0\"/>");

    EXPECT_EQ (Braidmix::PresetLibrary::parseDocument (text), nullptr);

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("repeated", ".brxp");
    ASSERT_TRUE (file.replaceWithText (text));
    p.loadPresetFile (file);
    file.deleteFile();

    const auto saved = p.createStateXml (false, false)->toString();
    EXPECT_TRUE (saved.contains (juce::String ("<PARAM id=\"bypass_4\" value=\"")
                                 + juce::String (p.parameterState().getRawParameterValue ("bypass_4")->load(), 1) + "\""))
        << "the saved value is the one that plays";
    EXPECT_EQ (saved, before);
}

//==============================================================================
// Nesting. JUCE's readers recurse once per level: 5,000 levels of XML overflowed a 1 MB stack and
// crashed the host, on every way in (host state, presets, the user default and "Dubbed1" at
// start-up, MIDI presets, MIDI maps, step rows).

namespace
{
std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

constexpr int aMillion = 1000000;
constexpr int overTheLimit = Braidmix::NestingLimit::maxDepth + 1;

/** Runs fn on a juce::Thread with a 256 KB stack, a quarter of what a host's main thread may have:
    a reader that recursed per level would overflow it long before a million levels. */
void onSmallStack (std::function<void()> fn)
{
    struct SmallStackThread final : juce::Thread
    {
        explicit SmallStackThread (std::function<void()> f) : juce::Thread ("small stack", 256 * 1024), work (std::move (f)) {}
        void run() override { work(); }
        std::function<void()> work;
    };
    SmallStackThread thread (std::move (fn));
    ASSERT_TRUE (thread.startThread());
    ASSERT_TRUE (thread.waitForThreadToExit (-1));
}

/** A state document root holding a million nested elements. */
std::string deepStateDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Braidmix_Saved_Data>" + repeated ("<a>", aMillion)
           + repeated ("</a>", aMillion) + "</Braidmix_Saved_Data>";
}

juce::MemoryBlock hostChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}
} // namespace

TEST (HostileDocuments, NestingIsCountedTheWayJucesReadersNest)
{
    using Braidmix::NestingLimit;
    const auto within = repeated ("<a>", NestingLimit::maxDepth) + repeated ("</a>", NestingLimit::maxDepth);
    const auto over = repeated ("<a>", overTheLimit) + repeated ("</a>", overTheLimit);
    const std::pair<std::string, bool> xmlCases[] = {
        { BraidmixAudioProcessor().createStateXml (true, true)->toString().toStdString(), true },
        { within, true },
        { over, false },
        { "<r>" + repeated ("<a x='1' y=\"&amp;&#60;&#x3C;\">t&lt;</a><b/>", 5000) + "</r>", true }, // siblings
        { "<r/>" + repeated ("<a>", overTheLimit), true }, // after the root JUCE stops
        { "<r><!--" + repeated ("<a>", overTheLimit) + "--><![CDATA[" + repeated ("<a>", overTheLimit) + "]]></r>", true },
        // A "/>" or "</" inside a value ends nothing; JUCE opens every one of these elements.
        { repeated ("<a v=\"/>\" w='</a>'>", overTheLimit), false },
        // JUCE reads an unknown reference that starts with '<' as elements.
        { "<r>&" + repeated ("<a>", overTheLimit) + ";</r>", false },
        { "<r>&</r>;" + repeated ("<a>", overTheLimit), false },
        // A tag JUCE steps out of mid-way, continuing after it with its own recovery.
        { "<r b\"c>" + repeated ("<a>", overTheLimit), false },
        // Entities of a document type can expand into elements.
        { "<!DOCTYPE r [<!ENTITY e \"<a>\">]><r>&e;</r>", false },
        // Cut short: JUCE's reader stops where the text does, and refuses it on its own.
        { "<r><!-- unterminated", true },
        { "<r><a x=\"1", true },
    };
    for (const auto& [text, expected] : xmlCases)
        EXPECT_EQ (NestingLimit::xmlWithinLimit (text), expected) << text.substr (0, 120);

    const std::pair<std::string, bool> jsonCases[] = {
        { "[0.5, 1, -2, \"0.25\"]", true },
        { repeated ("[", NestingLimit::maxDepth) + repeated ("]", NestingLimit::maxDepth), true },
        { repeated ("[", overTheLimit), false },
        { repeated ("{\"a\": [", overTheLimit / 2 + 1), false },
        { "[" + repeated ("[[]], ", 5000) + "1]", true },
        // Brackets inside strings, quoted either way and with escaped quotes, do not nest.
        { "[\"" + repeated ("[", overTheLimit) + "\", '" + repeated ("{", overTheLimit) + "', \"\\\"" + repeated ("[", overTheLimit) + "\"]", true },
        { "[\"\\\\\"" + repeated ("[", overTheLimit), false },
    };
    for (const auto& [text, expected] : jsonCases)
        EXPECT_EQ (NestingLimit::jsonWithinLimit (text), expected) << text.substr (0, 120);
}

// The host state, a preset, a MIDI map and a step row a million levels deep, on a small stack: each
// is refused like any other malformed document, and nothing crashes.
TEST (HostileDocuments, AMillionLevelsAreRefusedOnASmallStack)
{
    BraidmixAudioProcessor source;
    for (int slot = 0; slot < Braidmix::numSlots; ++slot)
        for (int step = 0; step < Braidmix::numStepsMax; ++step)
        {
            source.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) step, 0.5f);
            source.setStepValue (Braidmix::Axis::y, (size_t) slot, (size_t) step, 0.25f);
        }
    source.applyViewModes ({ 1, 1, 1, 1, 1, 1 });
    braidmix_test::setParameter (source, "x_ctl_4", 0.75f);

    // The state with one step row, or the view modes, a million arrays deep; the same state with
    // that row merely malformed is what it must amount to.
    auto withRow = [&source] (const juce::String& row, const juce::String& viewModes) {
        auto xml = source.createStateXml (true, true);
        xml->getChildByName ("SequenceData")->setAttribute ("seq_2_0", row);
        xml->setAttribute ("View_Mode_", viewModes);
        return hostChunk (*xml);
    };
    const auto deepJson = juce::String (repeated ("[", aMillion));
    const auto deepRowState = withRow (deepJson, deepJson);
    const auto malformedRowState = withRow ("[0.5, oops", "[2, 2");

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("deep", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto deepPreset = folder.getChildFile ("Deep.brxp");
    const auto deepMap = folder.getChildFile ("Deep.mpcc");
    ASSERT_TRUE (deepPreset.replaceWithText (deepStateDocument()));
    ASSERT_TRUE (deepMap.replaceWithText ("<Braidmix_MIDI_MAP>" + repeated ("<x_ctl_0 cc=\"1\">", aMillion)
                                          + repeated ("</x_ctl_0>", aMillion) + "</Braidmix_MIDI_MAP>"));
    juce::MemoryOutputStream deepChunk;
    {
        const auto text = deepStateDocument();
        deepChunk.writeInt (0x21324356);
        deepChunk.writeInt ((int) text.size());
        deepChunk.write (text.data(), text.size());
    }

    BraidmixAudioProcessor p, expected;
    p.prepareToPlay (44100.0, 64);
    p.ccMapper().processMidi ([] { juce::MidiBuffer m; m.addEvent (juce::MidiMessage::controllerEvent (1, 7, 1), 0); return m; }(),
                              p.parameterState());
    p.ccMapper().mapLastControllerTo ("y_ctl_1");
    const auto before = p.createStateXml (true, true)->toString();
    bool mapLoaded = true;

    onSmallStack ([&] {
        p.setStateInformation (deepChunk.getData(), (int) deepChunk.getDataSize());
        p.loadPresetFile (deepPreset);
        mapLoaded = p.ccMapper().loadMapFile (deepMap);
        EXPECT_EQ (p.createStateXml (true, true)->toString(), before);

        p.setStateInformation (deepRowState.getData(), (int) deepRowState.getSize());
        expected.setStateInformation (malformedRowState.getData(), (int) malformedRowState.getSize());
    });

    EXPECT_FALSE (mapLoaded);
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[2][0].load(), 0.0f) << "the deep row reads as zeros";
    EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[3][0].load(), 0.5f) << "the other rows are applied";
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> {})) << "the deep view modes change nothing";
    EXPECT_EQ (p.createStateXml (true, true)->toString(), expected.createStateXml (true, true)->toString());
    folder.deleteRecursively();
}

// A million-level file in the MIDI preset folder, as the preferences, and as the user default or "Dubbed1": before, every
// new instance crashed while it started. Now the instance starts on a small stack and plays; the
// deep program does nothing and the others play. Preferences that cannot be read hold no record of
// the factory library, so the instance gives it again: the factory MIDI presets come first, and
// the deep start-up file stays as it is (seeding never replaces a file).
class DeepFilesAtStartUp : public braidmix_test::PresetFolderTest
{
};

TEST_F (DeepFilesAtStartUp, TheInstanceStartsAndPlays)
{
    using Braidmix::PresetLibrary;
    for (const auto& startUpFile : { PresetLibrary::userDefaultFile(), PresetLibrary::presetFileFor ("Dubbed1") })
    {
        SCOPED_TRACE (startUpFile.getFileName());
        clear();
        writeMidiPreset ("A", [] (BraidmixAudioProcessor& p) { braidmix_test::setParameter (p, "x_ctl_0", 0.25f); });
        writeMidiPreset ("C", [] (BraidmixAudioProcessor& p) { braidmix_test::setParameter (p, "x_ctl_0", 0.75f); });
        ASSERT_TRUE (PresetLibrary::midiPresetFolder().getChildFile ("B.brxp").replaceWithText (deepStateDocument()));
        ASSERT_TRUE (startUpFile.replaceWithText (deepStateDocument()));
        ASSERT_TRUE (Braidmix::PreferencesFile::location().replaceWithText (deepStateDocument()));

        onSmallStack ([] {
            BraidmixAudioProcessor p;
            EXPECT_EQ (p.presetName(), juce::String ("INIT"));
            EXPECT_EQ (Braidmix::ProcessorTestAccess::midiPresetNames (p).joinIntoString (","),
                       "01 Clean.brxp,02 Dub Throw.brxp,03 Stutter.brxp,04 Big Space.brxp,05 Crushed.brxp,A.brxp,B.brxp,C.brxp");
            p.prepareToPlay (44100.0, 256);

            const auto play = [&p] (int program) {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
                auto buffer = braidmix_test::makeBuffer (256, [] (int c, int i) { return 0.5f * std::sin (0.05f * (float) (i + c)); });
                p.processBlock (buffer, midi);
                bool finite = true;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        finite = finite && std::isfinite (buffer.getSample (c, i));
                EXPECT_TRUE (finite) << "program " << program;
                return buffer.getMagnitude (0, 256);
            };

            EXPECT_GT (play (7), 0.0f);
            EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_0")->load(), 0.75f);
            EXPECT_GT (play (6), 0.0f);
            EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_0")->load(), 0.75f) << "the deep program does nothing";
            EXPECT_EQ (p.presetName(), juce::String ("C"));
            play (5);
            EXPECT_FLOAT_EQ (p.parameterState().getRawParameterValue ("x_ctl_0")->load(), 0.25f);
        });
    }
}
