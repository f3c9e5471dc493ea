/*
 * Exercises the controller-to-parameter mapper through a processor, with controllers 85 and 123
 * treated as reserved. It covers learning a controller for a parameter, applying controller values
 * as normalised parameter values, the randomizer trigger on 85, map XML and map files, and map
 * edits racing an audio thread. Tests feed MidiBuffers built by controllers() straight into
 * processMidi with the processor's parameter state, or through the processor for the whole-block
 * case, and read the results back as raw parameter values. The randomizer trigger goes out as a
 * change message, which TriggerCounter delivers by hand instead of waiting for the mapper's timer.
 */
#include "support/PresetTestSupport.h"

#include "core/CCMapper.h"

#include <thread>

using Braidmix::BraidmixAudioProcessor;
using qrv::CCMapper;

namespace
{
// Each pair becomes one controller message at a sample time equal to its index, on channel 1 +
// index mod 16, so successive messages arrive on different channels.
juce::MidiBuffer controllers (std::initializer_list<std::pair<int, int>> messages)
{
    juce::MidiBuffer midi;
    int time = 0;
    for (const auto& [number, value] : messages)
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + time % 16, number, value), time), ++time;
    return midi;
}

// Reads the parameter's current raw value from the processor's state.
float value (BraidmixAudioProcessor& p, const char* id) { return p.parameterState().getRawParameterValue (id)->load(); }

/** Counts the change messages of the randomizer trigger once they are delivered. */
struct TriggerCounter final : juce::ChangeListener
{
    // Registers on construction and unregisters in the destructor, so the counter must not outlive
    // the mapper it listens to.
    explicit TriggerCounter (CCMapper& m) : mapper (m) { mapper.addChangeListener (this); }
    ~TriggerCounter() override { mapper.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    /** What the mapper's timer does on the message thread. */
    int deliver()
    {
        // Delivery happens synchronously here. The count is cumulative, so each expectation states
        // the running total.
        mapper.deliverRandomizerTrigger();
        return count;
    }

    CCMapper& mapper;
    int count = 0;
};

class CCMapping : public ::testing::Test
{
protected:
    /** Learns: moves the controller, then binds the parameter to it. */
    void learn (int controller, const juce::String& id)
    {
        // Value 0 makes this controller the last one seen, which mapLastControllerTo then binds to
        // the parameter.
        p.ccMapper().processMidi (controllers ({ { controller, 0 } }), p.parameterState());
        p.ccMapper().mapLastControllerTo (id);
    }

    BraidmixAudioProcessor p;
};
} // namespace

/** Records the normalised values a parameter reports to the host. */
struct Recorder final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float v) override { values.push_back (v); }
    // Only gesture starts are counted, so one begin/end pair counts as 1.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    std::vector<float> values;
    int gestures = 0;
};

// The host is told value / 127; the parameter itself then holds that on its 0.001 grid.
TEST_F (CCMapping, ControllerValueBecomesValueOver127)
{
    learn (74, "x_ctl_0");
    // 64/127 = 0.5039370 and 1/127 = 0.007874016. The host sees the exact quotient; the stored
    // value may differ from it by up to half the 0.001 grid.
    const std::pair<int, float> cases[] = { { 127, 1.0f }, { 64, 0.5039370f }, { 0, 0.0f }, { 1, 0.007874016f } };
    for (const auto& [cc, expected] : cases)
    {
        Recorder recorder;
        // Attached for each case and removed right after, so each recorder sees only its own
        // message.
        p.getXParameter (0)->addListener (&recorder);
        p.ccMapper().processMidi (controllers ({ { 74, cc } }), p.parameterState());
        p.getXParameter (0)->removeListener (&recorder);

        ASSERT_EQ (recorder.values.size(), 1u) << cc;
        EXPECT_FLOAT_EQ (recorder.values[0], expected) << cc;
        EXPECT_EQ (recorder.gestures, 1) << cc;
        EXPECT_NEAR (value (p, "x_ctl_0"), expected, 0.0005f) << cc;
    }
    // Only the mapped parameter moved.
    EXPECT_EQ (value (p, "y_ctl_0"), 0.0f);
}

TEST_F (CCMapping, OnlyTheLastValueOfTheBlockIsApplied)
{
    learn (20, "x_ctl_1");
    learn (21, "y_ctl_1");
    p.prepareToPlay (44100.0, 512);

    Recorder recorder;
    p.getXParameter (1)->addListener (&recorder);
    // Three values for controller 20 arrive in one block (10, 127, 64), but the host is told once,
    // with the last value.
    braidmix_test::sendMidi (p, controllers ({ { 20, 10 }, { 21, 5 }, { 20, 127 }, { 20, 64 } }));
    p.getXParameter (1)->removeListener (&recorder);

    ASSERT_EQ (recorder.values.size(), 1u);
    EXPECT_FLOAT_EQ (recorder.values[0], 64.0f * 0.007874016f);
    // A different controller in the same block is applied independently.
    EXPECT_NEAR (value (p, "y_ctl_1"), 5.0f / 127.0f, 0.0005f);
}

TEST_F (CCMapping, LearningKeepsOneControllerPerParameterAndOneControllerCanDriveMany)
{
    learn (30, "y_ctl_2");
    // Re-learning y_ctl_2 on 31 drops its binding to 30. Controller 31 can still also drive
    // x_ctl_4, so there are two mappings, not three.
    learn (31, "y_ctl_2");
    learn (31, "x_ctl_4");
    EXPECT_EQ (p.ccMapper().getNumMappings(), 2);

    p.ccMapper().processMidi (controllers ({ { 30, 127 } }), p.parameterState());
    EXPECT_EQ (value (p, "y_ctl_2"), 0.0f);
    p.ccMapper().processMidi (controllers ({ { 31, 127 } }), p.parameterState());
    EXPECT_EQ (value (p, "y_ctl_2"), 1.0f);
    EXPECT_EQ (value (p, "x_ctl_4"), 1.0f);

    p.ccMapper().clearMapping ("y_ctl_2");
    p.ccMapper().processMidi (controllers ({ { 31, 0 } }), p.parameterState());
    // Clearing y_ctl_2 leaves it at its last value, while controller 31 keeps driving x_ctl_4.
    EXPECT_EQ (value (p, "y_ctl_2"), 1.0f);
    EXPECT_EQ (value (p, "x_ctl_4"), 0.0f);
}

TEST_F (CCMapping, Controllers123And85AreNeverLearned)
{
    EXPECT_EQ (p.ccMapper().getLastController(), -1);
    p.ccMapper().mapLastControllerTo ("x_ctl_0"); // before any controller: -1 matches nothing
    EXPECT_EQ (p.ccMapper().getMappedController ("x_ctl_0"), -1);

    // 123 and 85 pass through without becoming the last controller, so 7 remains the one to learn.
    p.ccMapper().processMidi (controllers ({ { 7, 3 }, { 123, 0 }, { 85, 0 } }), p.parameterState());
    EXPECT_EQ (p.ccMapper().getLastController(), 7);

    p.ccMapper().processMidi (controllers ({ { 123, 127 }, { 85, 127 } }), p.parameterState());
    EXPECT_EQ (p.ccMapper().getLastController(), 7);
}

// Before, "abc" read as controller 0 and "1e20" as 1, duplicates were all kept and unknown IDs were
// saved back. Only usable entries are taken now; the last of a parameter's entries counts.
TEST_F (CCMapping, MapsKeepOnlyUsableEntries)
{
    const auto map = juce::parseXML (R"(<Braidmix_MIDI_MAP>
        <x_ctl_0 cc="abc"/> <x_ctl_1 cc="1e20"/> <x_ctl_2 cc="-1"/> <x_ctl_3 cc="128"/> <x_ctl_4 cc=""/>
        <x_ctl_5/> <y_ctl_0 cc="85"/> <y_ctl_1 cc="123"/> <y_ctl_2 cc=" 7"/> <y_ctl_3 cc="7.0"/>
        <x_ctl_9 cc="20"/> <Nonsense cc="21"/>
        <y_ctl_4 cc="30"/> <Dry_Wet cc="0"/> <y_ctl_5 cc="127"/> <y_ctl_4 cc="31"/>
        </Braidmix_MIDI_MAP>)");
    ASSERT_NE (map, nullptr);
    ASSERT_TRUE (p.ccMapper().loadMap (*map));

    // Three entries survive: y_ctl_4 with its later value 31, Dry_Wet and y_ctl_5. Rejected are
    // non-integer, out-of-range, empty and missing values, 85 and 123, values with a space or a
    // decimal point, and the ids x_ctl_9 and Nonsense.
    EXPECT_EQ (p.ccMapper().createMapXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<Braidmix_MIDI_MAP><y_ctl_4 cc="31"/><Dry_Wet cc="0"/><y_ctl_5 cc="127"/></Braidmix_MIDI_MAP>)");

    // 30 no longer maps after the later 31 entry, value 0 on controller 0 leaves Dry_Wet at 0, and
    // 85 and 123 reach no parameter.
    p.ccMapper().processMidi (controllers ({ { 30, 127 }, { 31, 64 }, { 0, 0 }, { 85, 127 }, { 123, 127 } }), p.parameterState());
    EXPECT_NEAR (value (p, "y_ctl_4"), 64.0f / 127.0f, 0.0005f);
    EXPECT_EQ (value (p, "x_ctl_0"), 0.0f);
    EXPECT_EQ (value (p, "y_ctl_0"), 0.0f);
    EXPECT_EQ (value (p, "Dry_Wet"), 0.0f);

    // No usable entry: refused like a malformed map. No entry at all: the empty map.
    const auto unusable = juce::parseXML (R"(<Braidmix_MIDI_MAP><x_ctl_0 cc="abc"/><x_ctl_9 cc="3"/></Braidmix_MIDI_MAP>)");
    // The refusal keeps the three mappings from the previous load.
    EXPECT_FALSE (p.ccMapper().loadMap (*unusable));
    EXPECT_EQ (p.ccMapper().getNumMappings(), 3);
    // An empty root is a valid map and clears every mapping.
    EXPECT_TRUE (p.ccMapper().loadMap (juce::XmlElement ("Braidmix_MIDI_MAP")));
    EXPECT_EQ (p.ccMapper().getNumMappings(), 0);
}

TEST_F (CCMapping, Controller85TriggersOncePerRisingValueWithOrWithoutMappings)
{
    TriggerCounter trigger (p.ccMapper());

    p.ccMapper().processMidi (controllers ({ { 85, 127 } }), p.parameterState());
    EXPECT_EQ (trigger.deliver(), 1);
    p.ccMapper().processMidi (controllers ({ { 85, 127 } }), p.parameterState());
    // Holding 127 into the next block is not a new rise.
    EXPECT_EQ (trigger.deliver(), 1) << "held high: no new trigger";
    p.ccMapper().processMidi (controllers ({ { 85, 0 } }), p.parameterState());
    p.ccMapper().processMidi (controllers ({ { 85, 90 } }), p.parameterState());
    EXPECT_EQ (trigger.deliver(), 2) << "a block with 85 at 0 re-arms";
    p.ccMapper().processMidi ({}, p.parameterState());
    // Even a value of 1 triggers after a re-arm.
    p.ccMapper().processMidi (controllers ({ { 85, 1 } }), p.parameterState());
    EXPECT_EQ (trigger.deliver(), 3) << "a block without 85 re-arms";

    // A mapped controller in the same block does not swallow the trigger.
    learn (40, "x_ctl_0");
    p.ccMapper().processMidi (controllers ({ { 85, 0 } }), p.parameterState());
    // Both arrive in one block: x_ctl_0 is set and the trigger still fires.
    p.ccMapper().processMidi (controllers ({ { 40, 127 }, { 85, 127 } }), p.parameterState());
    EXPECT_EQ (trigger.deliver(), 4);
    EXPECT_EQ (value (p, "x_ctl_0"), 1.0f);
}

TEST_F (CCMapping, MapFilesRoundTripAndOtherDocumentsAreRefused)
{
    learn (74, "y_ctl_0");
    learn (12, "x_ctl_5");
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("braidmix-maps");
    folder.createDirectory();
    const auto mapFile = folder.getChildFile ("Live.mpcc");
    ASSERT_TRUE (p.ccMapper().saveMapFile (mapFile));

    const auto text = mapFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("<y_ctl_0 cc=\"74\"/>")) << text;

    BraidmixAudioProcessor other;
    ASSERT_TRUE (other.ccMapper().loadMapFile (mapFile));
    EXPECT_EQ (other.ccMapper().getMappedController ("y_ctl_0"), 74);
    EXPECT_EQ (other.ccMapper().getMappedController ("x_ctl_5"), 12);
    other.ccMapper().processMidi (controllers ({ { 12, 127 } }), other.parameterState());
    EXPECT_EQ (value (other, "x_ctl_5"), 1.0f);

    // A preset (root "Braidmix_Saved_Data"), a missing file and text that is not XML change nothing.
    const auto presetFile = folder.getChildFile ("NotAMap.mpcc");
    // createStateXml (false, false) gives a preset document, whose root differs from the map root,
    // so loadMapFile refuses it.
    ASSERT_TRUE (p.createStateXml (false, false)->writeTo (presetFile));
    const auto garbage = folder.getChildFile ("Garbage.mpcc");
    // Truncated XML that does not parse.
    garbage.replaceWithText ("<Braidmix_MIDI_MAP><x_ctl_0 cc=");
    for (const auto& f : { presetFile, garbage, folder.getChildFile ("Missing.mpcc") })
    {
        EXPECT_FALSE (other.ccMapper().loadMapFile (f)) << f.getFileName();
        // Each refusal keeps the two mappings loaded from the saved file.
        EXPECT_EQ (other.ccMapper().getNumMappings(), 2);
    }
    folder.deleteRecursively();
}

// Map edits on the message thread while the audio thread applies controllers: no blocking, no
// torn reads (this is the case a thread sanitizer run watches).
TEST_F (CCMapping, EditsWhileTheAudioThreadReadsTheMap)
{
    std::atomic<bool> stop { false };
    // Loops processMidi on controllers 50 and 51 until stop is set, so the last controller keeps
    // changing under the edits.
    std::thread audio ([&] {
        const auto midi = controllers ({ { 50, 127 }, { 51, 64 } });
        while (! stop.load())
            p.ccMapper().processMidi (midi, p.parameterState());
    });
    for (int i = 0; i < 2000; ++i)
    {
        // Binds whichever controller was last seen at that moment, racing the loop above.
        p.ccMapper().mapLastControllerTo (i % 3 == 0 ? "x_ctl_0" : "y_ctl_1");
        if (i % 7 == 0)
            p.ccMapper().clearMapping ("x_ctl_0");
    }
    stop = true;
    audio.join();
    p.ccMapper().clearMapping ("y_ctl_1");
    // After the race the mapper still learns and applies controllers normally.
    learn (50, "x_ctl_3");
    p.ccMapper().processMidi (controllers ({ { 50, 127 } }), p.parameterState());
    EXPECT_EQ (value (p, "x_ctl_3"), 1.0f);
}
