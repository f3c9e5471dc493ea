/*
 * Tests the processor's host state: the binary round trip through getStateInformation and
 * setStateInformation, the layout of the XML from createStateXml in its host and preset forms, and
 * how partial, malformed or out-of-range documents are read. It also checks which changes move
 * stateRevision and that the sequencer trigger travels with the host state alone. stateOf and
 * restore produce the binary form, restore by wrapping a document with copyXmlToBinary as the host
 * state is stored. fingerprint turns the whole host document into one text to compare, and
 * shapeState moves parameters, steps, name, MIDI map and view modes away from a fresh instance's
 * state.
 */
#include "support/ProcessorFixture.h"

#include <functional>

using Braidmix::BraidmixAudioProcessor;

namespace
{
// The binary block exactly as a host would store it.
juce::MemoryBlock stateOf (BraidmixAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Wraps a possibly edited document in the binary framing, so setStateInformation receives it as it
// would from a host.
void restore (BraidmixAudioProcessor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** Everything the host state carries, as one comparable text. */
juce::String fingerprint (BraidmixAudioProcessor& p)
{
    // With both flags true the document also carries the MIDI map and view modes; the preset form,
    // both false, leaves them out.
    return p.createStateXml (true, true)->toString();
}

juce::XmlElement* paramElement (juce::XmlElement& doc, const juce::String& id)
{
    // Finds the parameter element whose id attribute matches inside the Braidmix child; returns
    // nullptr when none does.
    auto* params = doc.getChildByName ("Braidmix");
    for (auto* e : params->getChildIterator())
        if (e->getStringAttribute ("id") == id)
            return e;
    return nullptr;
}

/** A processor whose state differs from the defaults everywhere. */
void shapeState (BraidmixAudioProcessor& p)
{
    int i = 0;
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost ((float) ((i++ * 37) % 97 + 1) / 99.0f);
    for (int s = 0; s < 6; ++s)
        for (int k = 0; k < 16; ++k)
        {
            // s * 16 + k runs 0 to 95, so X stays below 0.5 and Y = 1 minus that stays above it;
            // slot 4 step 0 gives Y = 1 - 64/191, which the 10 MB case checks.
            p.setStepValue (Braidmix::Axis::x, (size_t) s, (size_t) k, (float) (s * 16 + k) / 191.0f);
            p.setStepValue (Braidmix::Axis::y, (size_t) s, (size_t) k, 1.0f - (float) (s * 16 + k) / 191.0f);
        }
    // Quotes, angle brackets, an ampersand and non-ASCII letters make the name test XML escaping
    // and UTF-8 on the round trip.
    p.setPresetName ("Shaped \"<&>\" ünï");
    juce::MidiBuffer midi;
    // The mapper has to see a controller first: mapLastControllerTo binds the last one seen, here
    // CC 74, to y_ctl_3.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 10), 0);
    p.ccMapper().processMidi (midi, p.parameterState());
    p.ccMapper().mapLastControllerTo ("y_ctl_3");
    p.applyViewModes ({ 1, 2, 0, 2, 1, 0 });
}
} // namespace

TEST (HostState, RoundTripReproducesEverythingInAFreshInstance)
{
    BraidmixAudioProcessor source;
    shapeState (source);
    const auto block = stateOf (source);

    BraidmixAudioProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    const auto& a = source.getParameters();
    const auto& b = restored.getParameters();
    // The count is fixed at 75; changing the parameter set fails here before the per-value
    // comparison.
    ASSERT_EQ (a.size(), 75);
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i]->getValue(), b[i]->getValue(), 1e-6f) << i;
    for (size_t s = 0; s < 6; ++s)
        for (size_t k = 0; k < 16; ++k)
        {
            EXPECT_EQ (source.stepValues (Braidmix::Axis::x)[s][k].load(), restored.stepValues (Braidmix::Axis::x)[s][k].load());
            EXPECT_EQ (source.stepValues (Braidmix::Axis::y)[s][k].load(), restored.stepValues (Braidmix::Axis::y)[s][k].load());
        }
    EXPECT_EQ (restored.presetName(), source.presetName());
    EXPECT_EQ (restored.ccMapper().getMappedController ("y_ctl_3"), 74);
    EXPECT_EQ (restored.viewModes(), source.viewModes());
    // Restoring raises both change flags even though the restored instance had never shown other
    // values.
    EXPECT_TRUE (restored.sequenceDataChanged());
    EXPECT_TRUE (restored.viewModesChanged());
}

TEST (HostState, DocumentHasItsPartsInOrderAndPresetsLeaveOutMapAndViews)
{
    BraidmixAudioProcessor p;
    shapeState (p);

    const auto host = p.createStateXml (true, true);
    EXPECT_EQ (host->getTagName(), juce::String ("Braidmix_Saved_Data"));
    juce::StringArray children;
    for (auto* e : host->getChildIterator())
        children.add (e->getTagName());
    // The children come in a fixed order: parameters, steps, metadata, then the MIDI map.
    EXPECT_EQ (children.joinIntoString (","), juce::String ("Braidmix,SequenceData,Metadata,Braidmix_MIDI_MAP"));
    // Only View_Mode_ is an attribute here; quality and trigger are at the values that write none.
    EXPECT_EQ (host->getNumAttributes(), 1);
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (host->getStringAttribute ("View_Mode_")), true),
               juce::String ("[1, 2, 0, 2, 1, 0]"));
    EXPECT_EQ (host->getChildByName ("Braidmix")->getNumChildElements(), 75);
    EXPECT_EQ (host->getChildByName ("Metadata")->getStringAttribute ("Preset_Name"), p.presetName());
    EXPECT_EQ (host->getChildByName ("Braidmix_MIDI_MAP")->getChildByName ("y_ctl_3")->getIntAttribute ("cc"), 74);

    const auto* sequence = host->getChildByName ("SequenceData");
    ASSERT_EQ (sequence->getNumAttributes(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (sequence->getAttributeName (i), "seq_" + juce::String (i / 2) + "_" + juce::String (i % 2));
    const auto row = juce::JSON::parse (sequence->getStringAttribute ("seq_2_1"));
    ASSERT_TRUE (row.isArray());
    ASSERT_EQ (row.size(), 16);
    EXPECT_FLOAT_EQ ((float) row[5], p.stepValues (Braidmix::Axis::y)[2][5].load());
    // Each row is stored as JSON on a single line.
    EXPECT_FALSE (sequence->getStringAttribute ("seq_0_0").containsChar ('\n'));

    const auto preset = p.createStateXml (false, false);
    // The preset form keeps three children, without the MIDI map, and no attributes, so no view
    // modes.
    EXPECT_EQ (preset->getNumChildElements(), 3);
    EXPECT_EQ (preset->getNumAttributes(), 0);
}

// The cases a hand-edited or older document brings.
TEST (HostState, PartialDocumentsChangeOnlyWhatTheyCarry)
{
    BraidmixAudioProcessor source;
    shapeState (source);
    const auto full = source.createStateXml (true, true);

    { // Missing Y row of slot 3: that row is cleared, the others arrive.
        auto doc = *full;
        // A missing row is cleared to zeros, wiping the 0.9 set before the restore, while the rows
        // present still arrive.
        doc.getChildByName ("SequenceData")->removeAttribute ("seq_3_1");
        BraidmixAudioProcessor p;
        p.setStepValue (Braidmix::Axis::y, 3, 4, 0.9f);
        restore (p, doc);
        for (size_t k = 0; k < 16; ++k)
        {
            EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[3][k].load(), 0.0f);
            EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[3][k].load(), source.stepValues (Braidmix::Axis::x)[3][k].load());
            EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[2][k].load(), source.stepValues (Braidmix::Axis::y)[2][k].load());
        }
    }
    { // No SequenceData: steps stay and nobody is told they changed.
        auto doc = *full;
        // Without SequenceData the steps keep their values and no change flag is raised; the
        // metadata still brings the preset name.
        doc.removeChildElement (doc.getChildByName ("SequenceData"), true);
        BraidmixAudioProcessor p;
        p.setStepValue (Braidmix::Axis::x, 1, 1, 0.25f);
        restore (p, doc);
        EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[1][1].load(), 0.25f);
        EXPECT_FALSE (p.sequenceDataChanged());
        EXPECT_EQ (p.presetName(), source.presetName());
    }
    { // No Dry_Wet PARAM: the parameter goes back to its default of 100 %.
        auto doc = *full;
        // A missing parameter element does not keep the instance's 20 %: it returns to the default
        // of 100.
        doc.getChildByName ("Braidmix")->removeChildElement (paramElement (doc, "Dry_Wet"), true);
        BraidmixAudioProcessor p;
        braidmix_test::setParameter (p, "Dry_Wet", 20.0f);
        restore (p, doc);
        EXPECT_EQ (p.parameterState().getRawParameterValue ("Dry_Wet")->load(), 100.0f);
        EXPECT_NEAR (p.parameterState().getRawParameterValue ("x_ctl_0")->load(),
                     source.parameterState().getRawParameterValue ("x_ctl_0")->load(), 1e-6f);
    }
    { // No map child and no view modes: both keep what they had.
        auto doc = *full;
        // Without the map child and View_Mode_ the binding and the view modes stay as they were,
        // and the view flag is not raised.
        doc.removeChildElement (doc.getChildByName ("Braidmix_MIDI_MAP"), true);
        doc.removeAttribute ("View_Mode_");
        BraidmixAudioProcessor p;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 1), 0);
        p.ccMapper().processMidi (midi, p.parameterState());
        p.ccMapper().mapLastControllerTo ("x_ctl_0");
        p.applyViewModes ({ 2, 2, 2, 2, 2, 2 });
        restore (p, doc);
        EXPECT_EQ (p.ccMapper().getMappedController ("x_ctl_0"), 20);
        EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 2, 2, 2, 2, 2, 2 }));
        EXPECT_FALSE (p.viewModesChanged());
    }
}

TEST (HostState, JsonArraysOfAnyLengthStoreAtMostTheRowSize)
{
    BraidmixAudioProcessor source;
    auto doc = source.createStateXml (true, true);
    // Twenty values from 0.05 to 1.0: only the first 16 are stored. The three-value row fills
    // steps 0 to 2 and zeros the rest.
    juce::String twenty = "[", three = "[0.5, 0.25, 1]";
    for (int i = 0; i < 20; ++i)
        twenty << (i + 1) / 20.0 << (i < 19 ? ", " : "]");
    doc->getChildByName ("SequenceData")->setAttribute ("seq_0_0", twenty);
    doc->getChildByName ("SequenceData")->setAttribute ("seq_0_1", three);
    // An object instead of an array clears the row; in the mixed array the string "0.5" is still
    // read as 0.5 at step 0.
    doc->getChildByName ("SequenceData")->setAttribute ("seq_1_0", "{\"a\": 1}");
    doc->getChildByName ("SequenceData")->setAttribute ("seq_1_1", "[\"0.5\", true, [1], null]");
    // A short View_Mode_ array sets only the first three slots, leaving the other three at the 2
    // applied before.
    doc->setAttribute ("View_Mode_", "[1, 2, 1]");

    BraidmixAudioProcessor p;
    // Fills every X step with 0.75, so a cleared row shows as zeros.
    for (size_t slot = 0; slot < (size_t) Braidmix::numSlots; ++slot)
        for (size_t step = 0; step < (size_t) Braidmix::numStepsMax; ++step)
            p.setStepValue (Braidmix::Axis::x, slot, step, 0.75f);
    p.applyViewModes ({ 0, 0, 0, 2, 2, 2 });
    restore (p, *doc);

    for (size_t k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ (p.stepValues (Braidmix::Axis::x)[0][k].load(), (float) (k + 1) / 20.0f);
    EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[0][2].load(), 1.0f);
    EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[0][3].load(), 0.0f);
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[1][k].load(), 0.0f) << "not an array: the row is cleared";
    EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[1][0].load(), 0.5f);
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 1, 2, 1, 2, 2, 2 }));

    // A longer array supplies only the first six modes.
    doc->setAttribute ("View_Mode_", "[0, 1, 2, 0, 1, 2, 1, 1]");
    restore (p, *doc);
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 0, 1, 2, 0, 1, 2 }));

    p.takeViewModesChanged();
    // A JSON string instead of an array changes no mode.
    doc->setAttribute ("View_Mode_", "\"PAD\"");
    restore (p, *doc);
    EXPECT_EQ (p.viewModes(), (std::array<int, 6> { 0, 1, 2, 0, 1, 2 }));
    EXPECT_FALSE (p.viewModesChanged());
}

// Bad stored values must never reach a parameter as NaN, infinity or out of its range.
TEST (HostState, StoredParameterValuesTakeTheDefaultOrAreClamped)
{
    struct Case
    {
        const char* id;
        const char* stored;
        float expected;
    };
    // Text that does not parse, or parses to NaN or infinity, gives the parameter's default; a
    // finite value outside the range is clamped to it, so 150 % becomes 100 and -1e9 dB becomes
    // -70. Surrounding spaces around 7 are accepted.
    const Case cases[] = {
        { "x_ctl_1", "nan", 0.0f },
        { "x_ctl_2", "inf", 0.0f },
        { "x_ctl_3", "-inf", 0.0f },
        { "x_ctl_4", "0.5abc", 0.0f },
        { "x_ctl_5", "", 0.0f },
        { "y_ctl_0", "2.5", 1.0f },
        { "y_ctl_1", "-3", 0.0f },
        { "y_ctl_2", "1e40", 1.0f },
        { "Dry_Wet", "NaN", 100.0f },
        { "Dry_Wet", "150", 100.0f },
        { "x_seq_divisions_0", "0", 1.0f },
        { "x_seq_steps_0", "nan", 16.0f },
        { "Input_Amp", "-1e9", -70.0f },
        { "fx_type_ctl_0", " 7 ", 7.0f },
        { "y_ctl_3", "base64:AAAA", 0.0f },
    };

    for (const auto& c : cases)
    {
        BraidmixAudioProcessor source;
        // The source stores 0.3 and the target starts at 0.6 in 0..1 terms, so the expected value
        // can come from neither.
        braidmix_test::setParameter (source, c.id, source.parameterState().getParameter (c.id)->convertFrom0to1 (0.3f));
        auto doc = source.createStateXml (true, true);
        paramElement (*doc, c.id)->setAttribute ("value", c.stored);

        BraidmixAudioProcessor p;
        braidmix_test::setParameter (p, c.id, p.parameterState().getParameter (c.id)->convertFrom0to1 (0.6f));
        restore (p, *doc);
        const auto value = p.parameterState().getRawParameterValue (c.id)->load();
        EXPECT_TRUE (std::isfinite (value)) << c.id << " = \"" << c.stored << "\"";
        EXPECT_FLOAT_EQ (value, c.expected) << c.id << " = \"" << c.stored << "\"";
        // One bad element does not stop the rest of the document: the first parameter still takes
        // the source's value.
        EXPECT_FLOAT_EQ (p.getParameters()[0]->getValue(), source.getParameters()[0]->getValue());
    }
}

TEST (HostState, MalformedInputChangesNothingAndNeverCrashes)
{
    BraidmixAudioProcessor p;
    shapeState (p);
    // Clears the sequence flag so each malformed attempt can show that it stays unraised.
    p.takeSequenceDataChanged();
    const auto before = fingerprint (p);
    const auto good = stateOf (p);

    // Each attempt must leave every part of the host document, and the sequence flag, exactly as
    // they were.
    auto expectUnchanged = [&] (const void* data, int size, const char* what) {
        p.setStateInformation (data, size);
        EXPECT_EQ (fingerprint (p), before) << what;
        EXPECT_FALSE (p.sequenceDataChanged()) << what;
    };

    expectUnchanged (nullptr, 0, "no data");
    expectUnchanged (good.getData(), (int) good.getSize() / 2, "truncated");
    expectUnchanged (good.getData(), 7, "header only");
    const char garbage[] = "VC2!\xff\xff\xff\x7f<Braidmix_Saved_Data";
    expectUnchanged (garbage, (int) sizeof (garbage), "lying size");
    const juce::String text = "<Braidmix_Saved_Data><Braidmix>";
    expectUnchanged (text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), "raw unwrapped XML");

    {
        // The wrapped form, holding XML text cut in half.
        const auto full = p.createStateXml (true, true)->toString();
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The size field counts only half the text, followed by that half and a terminating zero,
        // so the framing is consistent but the XML is cut.
        out.writeInt ((int) full.getNumBytesAsUTF8() / 2);
        out.write (full.toRawUTF8(), full.getNumBytesAsUTF8() / 2);
        out.writeByte (0);
        expectUnchanged (out.getData(), (int) out.getDataSize(), "wrapped truncated XML");
    }

    // A document under any root tag other than Braidmix_Saved_Data is refused whole, even with an
    // emptied map and new view modes inside that would otherwise show.
    for (const char* root : { "Braidmix_MIDI_MAP", "Braidmix", "SomethingElse" })
    {
        auto doc = p.createStateXml (true, true);
        doc->setTagName (root);
        doc->getChildByName ("Braidmix_MIDI_MAP")->deleteAllChildElements();
        doc->setAttribute ("View_Mode_", "[2, 2, 2, 2, 2, 2]");
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*doc, block);
        expectUnchanged (block.getData(), (int) block.getSize(), root);
    }

    { // A 10 MB attribute is read like any other: a row of garbage clears to zeros, a long name is a name.
        auto doc = p.createStateXml (true, true);
        // Four characters repeated 2.5 million times make 10 million characters.
        const auto huge = juce::String::repeatedString ("[0.5", 2500000);
        doc->getChildByName ("SequenceData")->setAttribute ("seq_4_0", huge);
        doc->getChildByName ("Metadata")->setAttribute ("Preset_Name", huge);
        restore (p, *doc);
        EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[4][0].load(), 0.0f);
        EXPECT_EQ (p.presetName().length(), huge.length());
        // The Y row of slot 4 in the same document still arrives: 1 - 64/191 from shapeState.
        EXPECT_EQ (p.stepValues (Braidmix::Axis::y)[4][0].load(), 1.0f - 64.0f / 191.0f);
    }
}

TEST (HostState, EveryStoredChangeBeyondTheParametersAdvancesTheRevision)
{
    // The CLAP host hears of these only through the revision: each must move it, and nothing
    // that leaves the stored state as it was may mark the project changed.
    BraidmixAudioProcessor p;
    using Braidmix::Axis;
    // The cases run in order on one instance: each "same" case repeats what the case before it has
    // just set, so it changes nothing stored.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool advances;
    };
    const Case cases[] = {
        { "a step", [&] { p.setStepValue (Braidmix::Axis::y, 2, 5, 0.7f); }, true },
        { "the same step value again", [&] { p.setStepValue (Braidmix::Axis::y, 2, 5, 0.7f); }, false },
        { "a view mode", [&] { p.applyViewMode (4, 2); }, true },
        { "the same view mode", [&] { p.applyViewModes ({ 0, 0, 0, 0, 2, 0 }); }, false },
        { "a refused preset, whose load still shows every pad",
          [&] { p.loadPresetDocument (juce::XmlElement ("SomethingElse")); }, true },
        { "a MIDI binding", [&] { p.ccMapper().mapControllerTo ("x_ctl_0", 20); }, true },
        { "the same MIDI binding", [&] { p.ccMapper().mapControllerTo ("x_ctl_0", 20); }, false },
        { "the preset name", [&] { p.setPresetName ("Renamed"); }, true },
        { "the same preset name", [&] { p.setPresetName ("Renamed"); }, false },
        { "the whole state", [&] { p.applyStateXml (*p.createStateXml (true, true), true, true); }, true },
        { "a reset to defaults", [&] { p.resetToDefaults(); }, true },
        { "a parameter (the host sees it itself)", [&] { braidmix_test::setParameter (p, "x_ctl_1", 0.5f); }, false },
        { "a randomizer lock (never stored)", [&] { p.setRandomizerSlotLocks ({ true }); }, false },
    };
    for (const auto& c : cases)
    {
        const auto before = p.stateRevision();
        c.change();
        EXPECT_EQ (p.stateRevision() != before, c.advances) << c.what;
    }
}

// The sequencer trigger belongs to the instance: the host state carries it (Host as no attribute,
// so a session from before the setting reads as Host), presets never do, and a preset load keeps it.
TEST (HostState, SequencerTriggerTravelsWithTheHostStateOnly)
{
    using Mode = Braidmix::SequencerTrigger::Mode;
    BraidmixAudioProcessor p;
    // Gate is written as the attribute value "Gate".
    p.setSequencerTrigger (Mode::gate);
    const auto host = p.createStateXml (true, true);
    EXPECT_EQ (host->getStringAttribute ("Sequencer_Trigger"), juce::String ("Gate"));
    EXPECT_FALSE (p.createStateXml (false, false)->hasAttribute ("Sequencer_Trigger"));

    BraidmixAudioProcessor q;
    restore (q, *host);
    EXPECT_EQ (q.sequencerTrigger(), Mode::gate);
    q.prepareToPlay (44100.0, 256);
    // A preset load leaves the trigger at what the host state set.
    q.loadPresetDocument (*p.createStateXml (false, false));
    EXPECT_EQ (q.sequencerTrigger(), Mode::gate);

    // No attribute and an unknown value both read as Host; "note" reads as Note.
    for (const auto* stored : { "", "note", "Sideways" })
    {
        auto copy = *host;
        copy.removeAttribute ("Sequencer_Trigger");
        if (*stored != 0)
            copy.setAttribute ("Sequencer_Trigger", stored);
        // Sets Gate before each restore so the outcome must come from the document.
        q.setSequencerTrigger (Mode::gate);
        restore (q, copy);
        EXPECT_EQ (q.sequencerTrigger(), juce::String (stored) == "note" ? Mode::note : Mode::host) << stored;
    }
    // The last restore leaves Host, which writes no attribute.
    EXPECT_FALSE (q.createStateXml (true, true)->hasAttribute ("Sequencer_Trigger"));

    const auto revision = q.stateRevision();
    // A trigger change is stored with the host state, so it must move the revision.
    q.setSequencerTrigger (Mode::note);
    EXPECT_NE (q.stateRevision(), revision);
}
