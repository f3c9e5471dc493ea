// The pad readout of every effect at X = Y = 0, 0.5 and 1, in the effect's own units. The texts
// are worked out by hand from each effect's control curve, not from the code under test.

#include "effects/EffectTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
struct Expected
{
    std::array<const char*, 3> x, y; // at 0, 0.5 and 1
};

// clang-format off
const std::map<std::string, Expected> expectedReadouts {
    // 100 + 10900 X² Hz; resonance has no unit
    { "LPF",          { { "100 Hz", "2.83 kHz", "11.0 kHz" }, { "0.00", "0.50", "1.00" } } },
    { "HPF",          { { "100 Hz", "2.83 kHz", "11.0 kHz" }, { "0.00", "0.50", "1.00" } } },
    { "BPF",          { { "100 Hz", "2.83 kHz", "11.0 kHz" }, { "0.00", "0.50", "1.00" } } },
    { "SCREAMO",      { { "100 Hz", "2.83 kHz", "11.0 kHz" }, { "0.00", "0.50", "1.00" } } },
    // 80 + 17920 X² Hz; 24 √Y dB, and 24 √Y - 24 dB
    { "PEAK EQ",      { { "80.0 Hz", "4.56 kHz", "18.0 kHz" }, { "0.0 dB", "+17.0 dB", "+24.0 dB" } } },
    { "NOTCH EQ",     { { "80.0 Hz", "4.56 kHz", "18.0 kHz" }, { "-24.0 dB", "-7.0 dB", "0.0 dB" } } },
    // balance has no unit; gain 1.5 Y^1.5
    { "PAN AMP",      { { "0.00", "0.50", "1.00" }, { "-inf dB", "-5.5 dB", "+3.5 dB" } } },
    // nearest (10 X + 1) picks 1/64 beat .. 4 beats; feedback 0.68 Y + 0.3 and 0.5 Y^1.2 + 0.3
    { "PING-PONG",    { { "1/256", "1/16 dotted", "1/1" }, { "30 %", "64 %", "98 %" } } },
    { "BOT DELAY",    { { "1/256", "1/16 dotted", "1/1" }, { "30 %", "52 %", "80 %" } } },
    // 39 X² + 1 ms; drive 0.4 Y + 0.6
    { "METALIZER",    { { "1.00 ms", "10.8 ms", "40.0 ms" }, { "60 %", "80 %", "100 %" } } },
    // MIDI note 36 + 71 X
    { "RING",         { { "65.4 Hz", "508 Hz", "3.95 kHz" }, { "0 %", "50 %", "100 %" } } },
    { "RING TRASHER", { { "65.4 Hz", "508 Hz", "3.95 kHz" }, { "0 %", "50 %", "100 %" } } },
    // 7.999 X^2.5 + 0.001 Hz; feedback 0.98 Y
    { "CHORE",        { { "0.001 Hz", "1.42 Hz", "8.00 Hz" }, { "0 %", "49 %", "98 %" } } },
    // nearest (6 X + 1) picks 1/64 beat .. 1 beat
    { "DRILLA",       { { "1/256", "1/32", "1/4" }, { "0 %", "50 %", "100 %" } } },
    // 24 X - 12 semitones
    { "PITCHA",       { { "-12.0 st", "0.0 st", "+12.0 st" }, { "0 %", "50 %", "100 %" } } },
    // the allpass coefficient has no unit; feedback 0.97 √Y
    { "PHASED",       { { "0.00", "0.50", "1.00" }, { "0 %", "69 %", "97 %" } } },
    // drives 19 X^1.5 + 1 and 39 X² + 1 as gains
    { "SATURATE",     { { "0.0 dB", "+17.7 dB", "+26.0 dB" }, { "0 %", "50 %", "100 %" } } },
    { "FOLD",         { { "0.0 dB", "+20.6 dB", "+32.0 dB" }, { "0 %", "50 %", "100 %" } } },
    // 230 X^1.5 + 20 ms; threshold 28 (1 - Y)² - 34 dB
    { "TRANSIENT",    { { "20.0 ms", "101 ms", "250 ms" }, { "-6.0 dB", "-27.0 dB", "-34.0 dB" } } },
    // MIDI note 36 + 23 X; spacing 399 Y² + 1 ms
    { "SPECTRE",      { { "65.4 Hz", "127 Hz", "247 Hz" }, { "1.00 ms", "101 ms", "400 ms" } } },
    // no physical unit on either axis
    { "THRU",         { { "0.00", "0.50", "1.00" }, { "0.00", "0.50", "1.00" } } },
    { "LOFI",         { { "0.00", "0.50", "1.00" }, { "0.00", "0.50", "1.00" } } },
    { "VOWEL",        { { "0.00", "0.50", "1.00" }, { "0.00", "0.50", "1.00" } } },
    { "VERB",         { { "0.00", "0.50", "1.00" }, { "0 %", "50 %", "100 %" } } },
};
// clang-format on

TEST (AxisReadout, EveryEffectShowsItsAxesInItsOwnUnits)
{
    constexpr double controls[] = { 0.0, 0.5, 1.0 };

    for (const auto& type : Braidmix::effectTable)
    {
        const auto* descriptor = type.descriptor;
        const auto expected = expectedReadouts.find (descriptor->displayName);
        ASSERT_NE (expected, expectedReadouts.end()) << descriptor->displayName << " has no expected readout";

        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ (descriptor->xReadout (controls[k]), expected->second.x[k])
                << descriptor->displayName << " X = " << controls[k];
            EXPECT_EQ (descriptor->yReadout (controls[k]), expected->second.y[k])
                << descriptor->displayName << " Y = " << controls[k];
        }
    }
}

TEST (AxisReadout, FormattersAtTheirEdges)
{
    using namespace Braidmix::dsp::readout;
    // Values outside the pad, and the unit changes at their thresholds.
    EXPECT_EQ (plain (-0.2), "0.00");
    EXPECT_EQ (plain (1.7), "1.00");
    EXPECT_EQ (hertz (999.0), "999 Hz");
    EXPECT_EQ (hertz (1000.0), "1.00 kHz");
    EXPECT_EQ (milliseconds (99.94), "99.9 ms");
    EXPECT_EQ (decibels (-0.04), "0.0 dB");
    EXPECT_EQ (gainInDecibels (0.0), "-inf dB");
    EXPECT_EQ (noteValue (0.75), "1/8 dotted");
    EXPECT_EQ (noteValue (0.0), "0 beats");
}
} // namespace
