/*
 * Drives the DSP wrapper DspEffect through a probe state that writes its tempo to the left output
 * and the sum of X, Y and the right input to the right output, and counts its resets and perform
 * calls. The tests check the tempo taken from the play head and clamped, that prepare resets the
 * state with the new rate and block size, the float-to-double and back conversion of audio and
 * controls, and that a block longer than the wrapper's capacity is split into several perform
 * calls.
 */
#include "support/ProcessorFixture.h"

#include "effects/EffectDspWrapper.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"

using braidmix_test::FakePlayHead;
using braidmix_test::makeBuffer;

namespace
{
/** Writes its tempo to L and X + Y to R; counts its calls, so the wrapper's protocol is visible. */
struct ProbeState : Braidmix::dsp::TempoDspState
{
    // Marked as following tempo, so the wrapper hands the probe a tempo from the play head.
    static constexpr Braidmix::dsp::EffectDescriptor descriptor { "PROBE", followsTempo, "tempo", "sum", "", 0, 0 };
    static double tailSeconds (const Braidmix::dsp::TailSettings&) noexcept { return 0.0; }

    ProbeState() { reset (44100.0, 64); }
    void reset (double sampleRate, int vectorSize)
    {
        resetCommon (sampleRate, vectorSize);
        resets++;
    }
    int perform (double* const inputs[4], double* const outputs[2], int n)
    {
        // If beginBlock refuses the block, perform returns before counting the call.
        if (! beginBlock (inputs, outputs, n))
            return error;
        calls++;
        lastCount = n;
        for (int i = 0; i < n; ++i)
        {
            outputs[0][i] = tempo;
            // inputs[1] is the right audio channel and inputs[2] and inputs[3] are X and Y, as the
            // expected sums in the tests confirm.
            outputs[1][i] = inputs[2][i] + inputs[3][i] + inputs[1][i];
        }
        return error;
    }
    int resets = 0, calls = 0, lastCount = -1;
};
} // namespace

TEST (EffectWrapper, TempoFromPlayHeadClampedAfterSinglePrecision)
{
    struct Case
    {
        bool havePlayHead;
        double hostBpm;
        float expected;
    };
    // No play head gives 120; 10 rises to 20 and 1500 falls to 999; 133.3333333 comes out as its
    // float value, so the tempo is rounded to single precision before it is used.
    const Case cases[] = { { false, 0.0, 120.0f }, { true, 10.0, 20.0f }, { true, 1500.0, 999.0f }, { true, 133.3333333, (float) 133.3333333 }, { true, 120.0, 120.0f } };
    for (const auto& c : cases)
    {
        Braidmix::DspEffect<ProbeState> effect;
        effect.prepare (48000.0, 32);
        FakePlayHead head;
        head.bpm = c.hostBpm;
        auto audio = makeBuffer (8, [] (int, int) { return 0.0f; });
        auto controls = makeBuffer (8, [] (int, int) { return 0.0f; });
        effect.process (audio, controls, c.havePlayHead ? &head : nullptr);
        EXPECT_EQ (audio.getSample (0, 7), c.expected) << c.hostBpm;
        // The state's tempo is the rounded float widened back to double.
        EXPECT_EQ (effect.getState().tempo, (double) c.expected);
    }
}

TEST (EffectWrapper, PrepareResetsStateAndBlocksConvertBothWays)
{
    Braidmix::DspEffect<ProbeState> effect;
    // The probe's own constructor resets once; prepare then resets a second time with the new rate
    // and vector size.
    EXPECT_EQ (effect.getState().resets, 1); // reset at 44100 on construction
    effect.prepare (96000.0, 16);
    EXPECT_EQ (effect.getState().resets, 2);
    EXPECT_EQ (effect.getState().sampleRate, 96000.0);
    EXPECT_EQ (effect.getState().vectorSize, 16);

    auto audio = makeBuffer (10, [] (int c, int i) { return c == 1 ? 0.125f * (float) i : 0.0f; });
    auto controls = makeBuffer (10, [] (int c, int) { return c == 0 ? 0.25f : 0.5f; });
    effect.process (audio, controls, nullptr);
    EXPECT_EQ (effect.getState().calls, 1);
    EXPECT_EQ (effect.getState().lastCount, 10);
    // Right input 0.125 × 4 = 0.5, plus X 0.25 and Y 0.5, gives 1.25 at sample 4.
    EXPECT_EQ (audio.getSample (1, 4), 0.75f + 0.5f);

    // A block of 0 samples still runs perform once, with a count of 0.
    juce::AudioBuffer<float> empty (2, 0);
    // The control buffer still holds 10 samples, but the zero-length audio block sets the count.
    effect.process (empty, controls, nullptr);
    EXPECT_EQ (effect.getState().calls, 2);
    EXPECT_EQ (effect.getState().lastCount, 0);
}

TEST (EffectWrapper, BlockLongerThanCapacityRunsInPieces)
{
    Braidmix::DspEffect<ProbeState> effect;
    effect.prepare (48000.0, 16); // capacity 48
    auto audio = makeBuffer (100, [] (int c, int i) { return c == 1 ? (float) i : 0.0f; });
    auto controls = makeBuffer (100, [] (int, int) { return 0.0f; });
    // 100 samples at a capacity of 48 run as 48 + 48 + 4, hence three calls with a last count of
    // 4.
    effect.process (audio, controls, nullptr);
    EXPECT_EQ (effect.getState().calls, 3);
    EXPECT_EQ (effect.getState().lastCount, 4);
    // With X and Y at 0 the right channel must come back unchanged, which proves the pieces were
    // written back in order.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (audio.getSample (1, i), (float) i);
}
