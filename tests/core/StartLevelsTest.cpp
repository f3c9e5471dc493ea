// The levels a session opens at: the input gain, output gain and mix play at their saved values
// from the first sample after a host prepares or resets the processor, and glide over 60 ms only
// when they change while playing (a preset load included).

#include "support/ProcessorFixture.h"
#include "support/ThruAtLevels.h"

#include <cmath>
#include <functional>

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::makeBuffer;
using braidmix_test::quietLevels;
using braidmix_test::setParameter;
using braidmix_test::worstDifference;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
const int glideLength = (int) std::floor (rate * 0.06);

void setQuietSession (BraidmixAudioProcessor& p)
{
    setParameter (p, "Input_Amp", quietLevels.inputDb);
    setParameter (p, "Output_Amp", quietLevels.outputDb);
    setParameter (p, "Dry_Wet", quietLevels.mixPercent);
}

float tone (int i) { return 0.5f * std::sin (0.03f * (float) i); }

/** Plays n samples of the tone (both channels) in blocks; the left output. */
std::vector<float> play (BraidmixAudioProcessor& p, int n)
{
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += block)
    {
        auto buffer = makeBuffer (block, [start] (int, int i) { return tone (start + i); });
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

/** The left output a THRU chain must play at the quiet levels from a fresh start. */
std::vector<float> quietThru (int n)
{
    std::vector<float> input;
    for (int i = 0; i < n; ++i)
        input.push_back (tone (i));
    return braidmix_test::thruAtLevels (input, quietLevels, rate);
}
} // namespace

// However the quiet session reaches an instance before its first block, the first block plays it
// at its own levels: no 60 ms burst at 0 dB and fully wet.
TEST (StartLevels, FirstBlockPlaysTheSessionsLevelsFromItsFirstSample)
{
    struct Case
    {
        const char* name;
        std::function<void (BraidmixAudioProcessor&)> start;
    };
    const Case cases[] = {
        { "set before prepareToPlay", [] (auto& p) {
             setQuietSession (p);
             p.prepareToPlay (rate, block);
         } },
        { "host state after prepareToPlay", [] (auto& p) {
             p.prepareToPlay (rate, block);
             BraidmixAudioProcessor saved;
             setQuietSession (saved);
             juce::MemoryBlock state;
             saved.getStateInformation (state);
             p.setStateInformation (state.getData(), (int) state.getSize());
         } },
        { "reset() after playing at 0 dB", [] (auto& p) {
             p.prepareToPlay (rate, block);
             play (p, 4 * block);
             setQuietSession (p);
             p.reset();
         } },
        { "prepared again after playing", [] (auto& p) {
             p.prepareToPlay (rate, block);
             play (p, 4 * block);
             setQuietSession (p);
             p.prepareToPlay (rate, block);
         } },
    };

    const auto n = 2 * glideLength;
    const auto expected = quietThru (n);
    for (const auto& c : cases)
    {
        BraidmixAudioProcessor p;
        c.start (p);
        const auto out = play (p, n);
        // Rounding of the gain and DC stages only; the burst it replaces was 30 dB too loud.
        EXPECT_LT (worstDifference (out, expected), 1.0e-6f) << c.name;
    }
}

// Once a block has played, the levels glide to new values over 60 ms, from a knob and from a
// preset load alike.
TEST (StartLevels, ChangesWhilePlayingStillGlide)
{
    auto quietPreset = [] {
        BraidmixAudioProcessor source;
        setQuietSession (source);
        return source.createStateXml (false, false);
    }();

    struct Case
    {
        const char* name;
        std::function<void (BraidmixAudioProcessor&)> change;
    };
    const Case cases[] = {
        { "parameters moved", [] (auto& p) { setQuietSession (p); } },
        { "preset loaded", [&] (auto& p) { p.loadPresetDocument (*quietPreset); } },
    };

    for (const auto& c : cases)
    {
        BraidmixAudioProcessor p;
        p.prepareToPlay (rate, block);
        play (p, block);
        c.change (p);

        const auto out = play (p, 2 * glideLength);
        const auto settled = quietThru (2 * glideLength);
        // Well away from the new levels during the glide, on them once it is over (the DC
        // blocker's memory of the louder start is all that differs).
        std::vector<float> glide (out.begin(), out.begin() + glideLength);
        EXPECT_GT (worstDifference (glide, settled), 0.05f) << c.name;
        EXPECT_LT (worstDifference (out, settled, (size_t) glideLength), 1.0e-4f) << c.name;
    }
}
