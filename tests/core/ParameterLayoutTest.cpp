/*
 * Checks the processor's parameter list against a hand-written table of all 75 parameters in host
 * order: twelve per slot for six slots, then three global ones. It also checks the text each
 * parameter shows for sample values, the processor's identity and program answers, and the bus
 * layouts it accepts. The table comes from expectedHostOrder and is compared index by index, so
 * any reordering fails at the first moved entry.
 */
#include "support/ProcessorFixture.h"

using Braidmix::BraidmixAudioProcessor;

namespace
{
// One expected parameter: id, name and label point into expectedHostOrder's storage; min, max,
// interval, skew and def are in plain, unnormalised units.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* label;
    float min, max, interval, skew, def;
};

std::vector<ExpectedParameter> expectedHostOrder()
{
    // Written out by hand, not derived from the table under test. The strings live in a reserved
    // vector so the pointers stay valid.
    std::vector<ExpectedParameter> out;
    // Holds all 144 id and name strings (6 slots × 12 kinds × 2). Reserving 200 keeps push_back
    // from reallocating, which would move short strings and leave the saved c_str pointers
    // dangling. Each call clears it, so rows from an earlier call must not be used after a later
    // one.
    static std::vector<std::string> storage;
    storage.clear();
    storage.reserve (200);
    const char* prefixes[] = { "x_ctl_", "y_ctl_", "fx_type_ctl_", "bypass_", "x_seq_active_", "x_seq_divisions_",
                               "x_seq_steps_", "x_seq_direction_", "y_seq_active_", "y_seq_divisions_",
                               "y_seq_steps_", "y_seq_direction_" };
    const char* suffixes[] = { "X", "Y", "Type", "Bypass", "X Seq Active", "X Seq Rate", "X Seq Steps",
                               "X Seq Direction", "Y Seq Active", "Y Seq Rate", "Y Seq Steps", "Y Seq Direction" };
    // Each row is { min, max, interval, skew, default } for the prefix and suffix at the same
    // index. For example, k = 5 is x_seq_divisions_ / "X Seq Rate", ranging over 1..16 in steps of
    // 1 with default 16.
    const float ranges[][5] = { { 0, 1, 0.001f, 1, 0 }, { 0, 1, 0.001f, 1, 0 }, { 0, 23, 1, 1, 0 }, { 0, 1, 1, 1, 0 }, { 0, 1, 1, 1, 0 }, { 1, 16, 1, 1, 16 }, { 2, 16, 1, 1, 16 }, { 0, 2, 1, 1, 0 }, { 0, 1, 1, 1, 0 }, { 1, 16, 1, 1, 16 }, { 2, 16, 1, 1, 16 }, { 0, 2, 1, 1, 0 } };
    // Slot-major order, so entry index = slot × 12 + k; y_ctl_2 sits at 2 × 12 + 1 = 25. Names
    // count slots from 1, so slot 0 gives "FX 1 X".
    for (int slot = 0; slot < 6; ++slot)
        for (int k = 0; k < 12; ++k)
        {
            storage.push_back (prefixes[k] + std::to_string (slot));
            const auto* id = storage.back().c_str();
            storage.push_back ("FX " + std::to_string (slot + 1) + " " + suffixes[k]);
            const auto* name = storage.back().c_str();
            out.push_back ({ id, name, "", ranges[k][0], ranges[k][1], ranges[k][2], ranges[k][3], ranges[k][4] });
        }
    // The globals follow the 72 slot parameters at indices 72 to 74.
    out.push_back ({ "Input_Amp", "Input Amp", "dB", -70, 6, 0.001f, 1.5f, 0 });
    out.push_back ({ "Output_Amp", "Output Amp", "dB", -70, 6, 0.001f, 1.5f, 0 });
    out.push_back ({ "Dry_Wet", "Dry/Wet", "%", 0, 100, 0.1f, 1, 100 });
    return out;
}
} // namespace

TEST (ParameterLayout, SeventyFiveParametersInHostOrder)
{
    BraidmixAudioProcessor processor;
    const auto& params = processor.getParameters();
    const auto expected = expectedHostOrder();
    ASSERT_EQ (params.size(), 75);
    ASSERT_EQ (expected.size(), 75u);

    for (int i = 0; i < 75; ++i)
    {
        const auto& e = expected[(size_t) i];
        // A null result means a parameter has no normalisable range to check.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        EXPECT_EQ (p->getName (100), juce::String (e.name));
        EXPECT_EQ (p->getLabel(), juce::String (e.label));
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.min);
        EXPECT_FLOAT_EQ (range.end, e.max);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        EXPECT_FLOAT_EQ (range.skew, e.skew);
        // The default is compared in plain units, so Dry_Wet must convert back to 100, not 1.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (p->getDefaultValue()), e.def);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        // Stepped ranges such as type 0..23 still count as continuous; their steps come only from
        // the interval.
        EXPECT_FALSE (p->isDiscrete());
        EXPECT_FALSE (p->isBoolean());
    }
}

TEST (ParameterLayout, ValueTexts)
{
    BraidmixAudioProcessor processor;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "Input_Amp", -70.0f, "-INF dB" },
        { "Input_Amp", -69.99f, "-69.99 dB" },
        { "Input_Amp", 0.0f, "+0.00 dB" },
        { "Input_Amp", 6.0f, "+6.00 dB" },
        { "Output_Amp", -12.5f, "-12.50 dB" },
        { "Dry_Wet", 100.0f, "100.00 %" },
        { "Dry_Wet", 0.0f, "0.00 %" },
        { "x_seq_divisions_0", 16.0f, "1/16" },
        { "y_seq_divisions_5", 3.0f, "1/3" },
        { "x_seq_direction_0", 0.0f, "-->" },
        { "x_seq_direction_0", 1.0f, "<--" },
        { "x_seq_direction_0", 2.0f, "???" },
        { "fx_type_ctl_2", 7.0f, "7" },
        { "x_seq_steps_1", 16.0f, "16" },
        { "bypass_0", 1.0f, "ON" },
        { "bypass_0", 0.0f, "OFF" },
        { "y_seq_active_3", 1.0f, "ON" },
        { "x_ctl_0", 0.5f, "0.500" },
    };
    for (const auto& c : cases)
    {
        auto* p = processor.parameterState().getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.id;
        // The plain value is normalised before getText, and the 1024 length keeps the text from
        // being cut.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 1024), juce::String (c.text)) << c.id << " " << c.value;
    }
    EXPECT_EQ (processor.parameterState().getParameter ("x_seq_direction_0")->getName (100),
               juce::String ("FX 1 X Seq Direction"));
    EXPECT_EQ (processor.parameterState().getParameter ("x_seq_divisions_0")->getName (100), juce::String ("FX 1 X Seq Rate"));
}

TEST (ParameterLayout, IdentityAndPrograms)
{
    BraidmixAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Braidmix"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FALSE (processor.getProgramName (0).isEmpty());
    EXPECT_EQ (processor.slotParameterIds (Braidmix::xControl)[0], juce::String ("x_ctl_0"));
    EXPECT_EQ (processor.slotParameterIds (Braidmix::ySequenceDirection)[5], juce::String ("y_seq_direction_5"));
    EXPECT_EQ (processor.getXParameter (2)->getParameterID(), juce::String ("x_ctl_2"));
    // Slot 7 lies past the six slots, so no parameter comes back.
    EXPECT_EQ (processor.getTypeParameter (7), nullptr);
    EXPECT_EQ (processor.presetName(), juce::String ("INIT"));
    // -1 means no program change is waiting.
    EXPECT_EQ (Braidmix::ProcessorTestAccess::pendingProgramNumber (processor), -1);
}

TEST (ParameterLayout, OnlyStereoInAndOutIsAccepted)
{
    BraidmixAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    // Builds a layout with exactly one input bus and one output bus.
    auto layoutOf = [] (Set in, Set out) {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    };
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    // Wide layouts are refused even when input and output match.
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layoutOf (Set::discreteChannels (64), Set::discreteChannels (64))));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}
