// Documents from outside (host chunks, preset files, MIDI map files) that once got past the readers:
// step values and view modes that were no usable numbers, and XML that JUCE's reader never finishes.

#include "core/PresetLibrary.h"
#include "core/StateDocument.h"
#include "support/ProcessorFixture.h"

#include <atomic>
#include <chrono>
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

        const bool finished = returnsInTime ([raw = p.get(), chunk, presetFile, mapFile, mapLoaded]
        {
            raw->setStateInformation (chunk->getData(), (int) chunk->getDataSize());
            raw->loadPresetFile (presetFile);
            mapLoaded->store (raw->ccMapper.loadMapFile (mapFile));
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
                                 + juce::String (p.parameters.getRawParameterValue ("bypass_4")->load(), 1) + "\""))
        << "the saved value is the one that plays";
    EXPECT_EQ (saved, before);
}
