/*
 * Tests a tempo-locked step sequencer that fills a sample buffer with the value of the step each
 * sample falls in, both on its own and through the processor's slot control buffers. Standalone
 * cases store k / 100 in step k, so playedSteps can turn each output sample back into a step
 * index. The processor cases drive blocks with a FakePlayHead and read a slot's control buffer,
 * channel 0 for X and channel 1 for Y. Step length comes from samplesPerStep, and the position
 * comes from the play head's sample time, or from sample 0 of each block when there is no head.
 */
#include "support/ProcessorFixture.h"

#include "core/StepSequencer.h"

#include <functional>

using Braidmix::StepSequencer;
using braidmix_test::FakePlayHead;
using braidmix_test::setParameter;

namespace
{
/** A sequencer whose step k holds the value k / 100, so the output names the step played. */
StepSequencer makeSequencer (double sr, int divisions, int steps, int direction)
{
    StepSequencer s;
    s.setSampleRate (sr);
    s.setDivisions (divisions);
    s.setSteps (steps);
    s.setDirection (direction);
    // All 16 steps get a value even when fewer are in use, so a step played beyond the set length
    // would still show its own number.
    for (int k = 0; k < 16; ++k)
        s.setStepValue (k, (float) k / 100.0f);
    return s;
}

std::vector<int> playedSteps (StepSequencer& s, int n, juce::AudioPlayHead* head)
{
    std::vector<float> out ((size_t) n);
    s.fill (out.data(), n, head);
    std::vector<int> steps;
    for (auto v : out)
        steps.push_back (juce::roundToInt (v * 100.0f));
    return steps;
}
} // namespace

TEST (StepSequencer, SamplesPerStepFollowTempoRateAndTruncation)
{
    struct Case
    {
        double sr, bpm;
        int divisions;
        juce::int64 expected;
    };
    // The counts are sr × 240 / bpm / divisions, truncated. For example, 44100 × 240 / 120 / 16 =
    // 5512.5 gives 5512, and a tempo of 0 gives the 1 BPM value 661500. A rate of 1 at 999 BPM
    // truncates to 0.
    const Case cases[] = {
        { 48000.0, 120.0, 16, 6000 },
        { 48000.0, 120.0, 4, 24000 },
        { 44100.0, 120.0, 16, 5512 },
        { 44100.0, 0.0, 16, 661500 },
        { 44100.0, 133.0, 3, 26526 },
        { 1.0, 999.0, 16, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StepSequencer::samplesPerStep (c.sr, c.bpm, c.divisions), c.expected) << c.sr << " " << c.bpm;
}

TEST (StepSequencer, WithoutPlayHeadEveryBlockStartsAtSampleZero)
{
    for (const int direction : { 0, 1 })
    {
        auto s = makeSequencer (44100.0, 16, 16, direction);
        // This matches the 120 BPM row of the table above, so without a head the sequencer steps
        // as at that tempo.
        const int stepLength = 5512;
        for (int block = 0; block < 2; ++block)
        {
            // Two calls in a row both start on the first step, so no position carries from one
            // block to the next when there is no head.
            const auto played = playedSteps (s, stepLength + 10, nullptr);
            // Direction 1 walks the steps backward from the last one, so with 16 steps it starts
            // at 15.
            const int first = direction == 0 ? 0 : 15, second = direction == 0 ? 1 : 14;
            EXPECT_EQ (played[0], first);
            EXPECT_EQ (played[(size_t) stepLength - 1], first);
            EXPECT_EQ (played[(size_t) stepLength], second);
        }
    }
}

TEST (StepSequencer, QuarterNotesCycleThroughABarBothWays)
{
    FakePlayHead head; // 120 BPM
    for (const int direction : { 0, 1 })
    {
        auto s = makeSequencer (48000.0, 4, 4, direction);
        std::vector<int> atQuarters;
        for (int bar = 0; bar < 2; ++bar)
            for (int q = 0; q < 4; ++q)
            {
                // At 48 kHz and 120 BPM a quarter is 24000 samples. Reading 100 samples in keeps
                // each read inside its step, and the second bar shows the four steps wrapping
                // round.
                head.timeInSamples = (bar * 4 + q) * 24000 + 100;
                atQuarters.push_back (playedSteps (s, 1, &head)[0]);
            }
        const std::vector<int> expected = direction == 0 ? std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3 }
                                                         : std::vector<int> { 3, 2, 1, 0, 3, 2, 1, 0 };
        EXPECT_EQ (atQuarters, expected);
    }
}

TEST (StepSequencer, PreRollAndTempoZero)
{
    FakePlayHead head;
    // This is a negative host time, as in a pre-roll. The 20000 samples from -30000 end at -10000,
    // still before zero, and both directions hold their first step throughout.
    head.timeInSamples = -30000;
    auto forward = makeSequencer (48000.0, 16, 16, 0);
    auto backward = makeSequencer (48000.0, 16, 16, 1);
    const auto f = playedSteps (forward, 20000, &head);
    const auto b = playedSteps (backward, 20000, &head);
    EXPECT_EQ (f.front(), 0);
    EXPECT_EQ (f.back(), 0);
    EXPECT_EQ (b.back(), 15);

    head.bpm = 0.0; // read as 1 BPM: a step of 48000 × 240 / 16 samples
    // This is 720000 − 1, the last sample of step 0, so the second sample filled is the first of
    // step 1.
    head.timeInSamples = 719999;
    auto slow = makeSequencer (48000.0, 16, 16, 0);
    const auto played = playedSteps (slow, 2, &head);
    EXPECT_EQ (played[0], 0);
    EXPECT_EQ (played[1], 1);
}

TEST (StepSequencer, RandomDirectionDrawsOncePerStepBoundary)
{
    FakePlayHead head;
    head.timeInSamples = 1;
    // Two steps with direction 2 and a fixed seed make the draw repeatable. Starting at time 1
    // puts each boundary where 1 + i is a multiple of 6000.
    auto s = makeSequencer (48000.0, 16, 2, 2);
    s.setRandomSeed (42);
    const int stepLength = 6000;
    const auto played = playedSteps (s, stepLength * 40, &head);

    int zeros = 0, ones = 0;
    for (size_t i = 1; i < played.size(); ++i)
    {
        ASSERT_TRUE (played[i] == 0 || played[i] == 1);
        // Any change must fall on the first sample of a step, so a value is drawn once per
        // boundary and not per sample or per block.
        if (played[i] != played[i - 1])
            EXPECT_EQ ((i + 1) % stepLength, 0u) << "changed inside a step at " << i;
        (played[i] == 0 ? zeros : ones)++;
    }
    // Over 40 steps each value must fill more than five steps' worth of samples, which shows the
    // draw is not stuck on one step.
    EXPECT_GT (zeros, stepLength * 5);
    EXPECT_GT (ones, stepLength * 5);
}

TEST (StepSequencer, AbsurdTempoHoldsTheStepInsteadOfDividingByZero)
{
    FakePlayHead head;
    head.bpm = 999.0;
    head.timeInSamples = 1234;
    // At a rate of 1, 999 BPM truncates the step length to 0 samples. The sequencer still fills
    // the block and stays on step 0.
    auto s = makeSequencer (1.0, 16, 16, 0);
    const auto played = playedSteps (s, 64, &head);
    for (auto step : played)
        EXPECT_EQ (step, 0);
}

// Through the processor: the control buffer handed to the effect changes at the exact sample of
// a step boundary, stored values above 1 play as 1 and the stored row is left as it was.
TEST (StepSequencer, SlotControlsAreSampleAccurateAndClamped)
{
    Braidmix::BraidmixAudioProcessor p;
    setParameter (p, "x_seq_active_2", 1.0f);
    setParameter (p, "y_seq_active_2", 1.0f);
    setParameter (p, "y_seq_direction_2", 1.0f);
    for (int k = 0; k < 16; ++k)
    {
        p.setStepValue (Braidmix::Axis::x, 2, (size_t) k, k == 3 ? 1.7f : (float) k / 16.0f);
        p.setStepValue (Braidmix::Axis::y, 2, (size_t) k, (float) k / 32.0f);
    }
    p.prepareToPlay (48000.0, 512);
    FakePlayHead head;
    head.timeInSamples = 3 * 6000 - 100; // the boundary into step 3 falls at sample 100 of the block
    p.setPlayHead (&head);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    const auto& controls = Braidmix::ProcessorTestAccess::chain (p).getSlot (2).getControlBuffer();
    // Sample 99 is still in step 2, which reads 2/16. Step 3 stores 1.7, and its control reads 1.
    EXPECT_EQ (controls.getSample (0, 99), 2.0f / 16.0f);
    EXPECT_EQ (controls.getSample (0, 100), 1.0f);
    // Y runs backward, so absolute step 2 plays row entry 13 and step 3 plays entry 12.
    EXPECT_EQ (controls.getSample (1, 99), 13.0f / 32.0f);
    EXPECT_EQ (controls.getSample (1, 100), 12.0f / 32.0f);
    // The clamp applies only on the way into the control buffer, so the stored row keeps 1.7.
    EXPECT_EQ (p.stepValues (Braidmix::Axis::x)[2][3].load(), 1.7f);
    p.setPlayHead (nullptr);
}

namespace
{
/** Every slot unbypassed with both sequences running forward, so each control channel plays the
    sequencer's step 0 while the play head stands at sample 0. */
void sequenceEverySlot (Braidmix::BraidmixAudioProcessor& p)
{
    for (int slot = 0; slot < Braidmix::numSlots; ++slot)
    {
        const auto n = juce::String (slot);
        setParameter (p, "bypass_" + n, 0.0f);
        for (const auto* axis : { "x", "y" })
        {
            setParameter (p, juce::String (axis) + "_seq_active_" + n, 1.0f);
            setParameter (p, juce::String (axis) + "_seq_direction_" + n, 0.0f);
        }
    }
}

/** Step 0 of every row: a value that names the slot, the axis and the pattern. */
float firstStepOf (int pattern, int slot, Braidmix::Axis axis)
{
    // The term slot × 2 + axis gives each row of a pattern its own value, and the + 1 keeps every
    // value off the 0 that a reset leaves. Dividing by 32 keeps the values exact in float, so
    // EXPECT_EQ can compare them.
    return (float) (pattern * 12 + slot * 2 + (int) axis + 1) / 32.0f;
}

void writeFirstSteps (Braidmix::BraidmixAudioProcessor& p, int pattern)
{
    for (int slot = 0; slot < Braidmix::numSlots; ++slot)
        for (auto axis : Braidmix::bothAxes)
            p.setStepValue (axis, (size_t) slot, 0, firstStepOf (pattern, slot, axis));
}
} // namespace

// The sequencers copy a step row only when it changed since they last did. Whatever wrote it, a
// row reaches them at the next block: a single step between two blocks, and every row of both axes
// when the whole state is replaced after each row was copied once.
TEST (StepSequencer, WrittenRowsReachTheSlotsAtTheNextBlock)
{
    using Braidmix::Axis;
    using Braidmix::BraidmixAudioProcessor;

    // This second processor holds pattern 1 and supplies the host state and preset document that
    // two of the cases load.
    BraidmixAudioProcessor other;
    sequenceEverySlot (other);
    writeFirstSteps (other, 1);

    struct Case
    {
        const char* name;
        std::function<void (BraidmixAudioProcessor&)> write;
        std::function<float (int slot, Axis axis)> expected;
    };
    const std::vector<Case> cases {
        { "one step between blocks", [] (BraidmixAudioProcessor& p) { p.setStepValue (Axis::y, 4, 0, 0.75f); },
          [] (int slot, Axis axis) { return slot == 4 && axis == Axis::y ? 0.75f : firstStepOf (0, slot, axis); } },
        { "a host state",
          [&] (BraidmixAudioProcessor& p) {
              juce::MemoryBlock state;
              other.getStateInformation (state);
              p.setStateInformation (state.getData(), (int) state.getSize());
          },
          [] (int slot, Axis axis) { return firstStepOf (1, slot, axis); } },
        { "a preset", [&] (BraidmixAudioProcessor& p) { p.loadPresetDocument (*other.createStateXml (false, false)); },
          [] (int slot, Axis axis) { return firstStepOf (1, slot, axis); } },
        { "a reset to defaults",
          [] (BraidmixAudioProcessor& p) {
              // Sequencing is switched on again after the reset, so the checked controls come from
              // the zeroed steps.
              p.resetToDefaults();
              sequenceEverySlot (p);
          },
          [] (int, Axis) { return 0.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BraidmixAudioProcessor p;
        sequenceEverySlot (p);
        writeFirstSteps (p, 0);
        p.prepareToPlay (48000.0, 64);
        FakePlayHead head; // stands at sample 0: every sequence plays its step 0
        p.setPlayHead (&head);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        const auto playBlockAndCheck = [&] (const std::function<float (int, Axis)>& expected) {
            buffer.clear();
            // Only the last of the 64 samples is checked. The head never moves, so every sample
            // plays step 0, and the block's end shows the row it copied.
            p.processBlock (buffer, midi);
            for (int slot = 0; slot < Braidmix::numSlots; ++slot)
            {
                const auto& controls = Braidmix::ProcessorTestAccess::chain (p).getSlot (slot).getControlBuffer();
                for (auto axis : Braidmix::bothAxes)
                    EXPECT_EQ (controls.getSample ((int) axis, 63), expected (slot, axis))
                        << "slot " << slot << " axis " << Braidmix::axisLetter (axis);
            }
        };

        // The first block makes the sequencers copy pattern 0. The write that follows therefore
        // lands on rows already copied once, and it must still be taken up at the next block.
        playBlockAndCheck ([] (int slot, Axis axis) { return firstStepOf (0, slot, axis); });
        c.write (p);
        playBlockAndCheck (c.expected);
        p.setPlayHead (nullptr);
    }
}
