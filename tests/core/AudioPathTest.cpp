/*
 * Checks the processor's audio path against reference formulas written out in the tests: the
 * equal-power dry/wet gains, a DC blocker on the wet side, a linear input-gain ramp, slot bypass,
 * oversized host blocks and an unprepared instance. Each test builds a fresh processor and sets
 * parameters through setParameter, before prepareToPlay where the starting state matters. It then
 * runs blocks through the run helper and compares output samples, mostly for exact float equality.
 * The references must therefore repeat the processor's arithmetic step for step.
 */
#include "support/ProcessorFixture.h"
#include "support/NoiseSource.h"

#include "effects/EffectTable.h"

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::FakePlayHead;
using braidmix_test::makeBuffer;
using braidmix_test::setParameter;

namespace
{
/** The equal-power law's gains for a mix proportion m, written from its definition. */
std::pair<float, float> mixGains (float m)
{
    // The first argument grows with m and the second shrinks. So m = 1 gives b = 0 and a second
    // gain of exactly 1, and m = 0.5 makes both arguments, and so both gains, equal (0.7077081 in
    // the test below).
    const auto a = (float) (1.5707963267948966 * (double) m);
    const auto b = (float) (1.5707963267948966 * (1.0 - (double) m));
    const auto aa = a * a, bb = b * b;
    // Each side uses the same even polynomial, evaluated in float in nested form. The tests expect
    // exact floats, so the order of these operations is part of what they check.
    return { (0.03705f * aa - 0.4967f) * aa + 1.0f, (0.03705f * bb - 0.4967f) * bb + 1.0f };
}

/** A DC blocker written from its definition, to predict what the processor must output. */
struct ReferenceDcBlocker
{
    // The rate is rounded to float before the division, so the coefficient comes from the
    // float-rounded rate: at 48000 Hz R = 1 − 126/48000 = 0.997375, and at 44100 Hz it is about
    // 0.997143.
    explicit ReferenceDcBlocker (double sr) : r ((float) (1.0 - 126.0 / (double) (float) sr)) {}
    float operator() (float x)
    {
        // y[n] = R·y[n−1] + x[n] − x[n−1]: a constant input decays towards zero while a step
        // passes through at once. px and py start at 0, so the first sample comes out unchanged.
        const auto y = r * py + (x - px);
        px = x;
        py = y;
        return y;
    }
    float r, px = 0, py = 0;
};

// Runs one block with an empty MidiBuffer and returns the peak magnitude over all channels; the
// unprepared test needs that peak to be exactly 0.
float run (BraidmixAudioProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    return b.getMagnitude (0, b.getNumSamples());
}
} // namespace

TEST (AudioPath, MixGainsMatchTheirStatedValues)
{
    EXPECT_NEAR (mixGains (1.0f).first, 4.76837e-6f, 1e-11f);
    EXPECT_EQ (mixGains (1.0f).second, 1.0f);
    EXPECT_EQ (mixGains (0.0f).first, 1.0f);
    EXPECT_NEAR (mixGains (0.0f).second, 4.76837e-6f, 1e-11f);
    EXPECT_FLOAT_EQ (mixGains (0.5f).first, 0.7077081f);
    EXPECT_FLOAT_EQ (mixGains (0.5f).second, 0.7077081f);
}

// All slots THRU, gains at 0 dB: the output is the DC-blocked input plus the dry residue.
TEST (AudioPath, ThruChainIsDcBlockedInputPlusDryResidue)
{
    for (const double sr : { 44100.0, 48000.0 })
    {
        BraidmixAudioProcessor p;
        p.prepareToPlay (sr, 512);
        // Three zero samples, then a step to 1 on the left and to −0.5 on the right, so the
        // blocker's step response starts at sample 3.
        auto input = makeBuffer (512, [] (int c, int i) { return i < 3 ? 0.0f : (c == 0 ? 1.0f : -0.5f); });
        auto buffer = input;
        run (p, buffer);

        // At the default, fully wet mix the dry side still gets the small first gain of mixGains
        // (1); that is the residue in the test name.
        const auto dryGain = mixGains (1.0f).first;
        for (int c = 0; c < 2; ++c)
        {
            ReferenceDcBlocker dc (sr);
            for (int i = 0; i < 512; ++i)
            {
                const auto x = input.getSample (c, i);
                ASSERT_EQ (buffer.getSample (c, i), dryGain * x + 1.0f * dc (x)) << "sr " << sr << " ch " << c << " i " << i;
            }
        }
        // A step decays by R per sample.
        const auto r = (float) (1.0 - 126.0 / sr);
        // With x[2] = 0 and x[3] = 1 the blocker gives 1 at sample 3 and R at sample 4. The dry
        // residue of about 4.8e−6 moves the ratio far less than the tolerance.
        EXPECT_NEAR (buffer.getSample (0, 4) / buffer.getSample (0, 3), r, 1e-5f);
    }
}

TEST (AudioPath, HalfMixWeighsDryAndWetEqually)
{
    const double sr = 48000.0;
    BraidmixAudioProcessor p;
    setParameter (p, "Dry_Wet", 50.0f);
    p.prepareToPlay (sr, 512);

    ReferenceDcBlocker dc (sr);
    braidmix_test::NoiseSource rng (7);
    for (int block = 0; block < 10; ++block) // at 50 % from the first sample: no glide from fully wet
    {
        auto input = makeBuffer (512, [&] (int, int) { return rng.nextFloat (0.5f); });
        auto buffer = input;
        run (p, buffer);
        for (int i = 0; i < 512; ++i)
        {
            const auto x = input.getSample (0, i);
            // Exact equality: the processor must form dry and wet with the same 0.7077081 gain and
            // the same float operations.
            EXPECT_EQ (buffer.getSample (0, i), 0.7077081f * x + 0.7077081f * dc (x));
        }
    }
}

// A gain change ramps linearly and lands on its target after exactly floor(0.06 × rate) samples.
TEST (AudioPath, InputGainRampLengthIsSixtyMilliseconds)
{
    const double sr = 11025.0; // 661.5 samples of ramp: the floor matters
    const int expectedLength = 661;
    // −70 dB as a linear gain, 10^(−3.5), about 3.16e−4.
    const auto target = std::pow (10.0f, 0.05f * -70.0f);
    const int n = 1024;

    BraidmixAudioProcessor p;
    p.prepareToPlay (sr, n);
    // A block of silence at 0 dB first: the gain glides only once the instance has played.
    auto silence = makeBuffer (64, [] (int, int) { return 0.0f; });
    run (p, silence);
    setParameter (p, "Input_Amp", -70.0f);
    auto input = makeBuffer (n, [] (int, int i) { return (i & 1) ? -0.5f : 0.5f; });
    auto buffer = input;
    run (p, buffer);

    auto maxDeviation = [&] (int length) {
        ReferenceDcBlocker dc (sr);
        float worst = 0;
        for (int i = 0; i < n; ++i)
        {
            // Gain at sample i of a ramp of the given length: 1 + (target − 1)·(i + 1)/length,
            // held at target from sample length − 1 on. At i = length − 1 both forms give target.
            const auto g = i < length - 1 ? 1.0f + (target - 1.0f) * (float) (i + 1) / (float) length : target;
            const auto x = input.getSample (0, i);
            // In the reference the ramped gain scales only the blocker's input; the dry residue
            // uses the unscaled input.
            const auto expected = mixGains (1.0f).first * x + dc (g * x);
            worst = std::max (worst, std::abs (expected - buffer.getSample (0, i)));
        }
        return worst;
    };

    EXPECT_LT (maxDeviation (expectedLength), 1e-4f);
    // A ramp one sample longer or shorter misses by more than 5e−4 somewhere, so only a length of
    // 661 passes both bounds.
    EXPECT_GT (maxDeviation (expectedLength + 1), 5e-4f);
    EXPECT_GT (maxDeviation (expectedLength - 1), 5e-4f);
}

TEST (AudioPath, BypassedSlotLeavesAudioAndSequencerAlone)
{
    for (const bool bypassed : { false, true })
    {
        BraidmixAudioProcessor p;
        setParameter (p, "fx_type_ctl_0", 9.0f); // LPF
        setParameter (p, "x_seq_active_0", 1.0f);
        setParameter (p, "bypass_0", bypassed ? 1.0f : 0.0f);
        p.prepareToPlay (48000.0, 6000);
        FakePlayHead head;
        // 6000 samples is one sixteenth at 120 BPM and 48000 Hz. The play head therefore starts on
        // step 3, and the next block starts on step 4.
        head.timeInSamples = 6000 * 3; // step 3 at 120 BPM, 1/16
        p.setPlayHead (&head);

        auto input = makeBuffer (6000, [] (int c, int i) { return std::sin (0.3f * (float) i + (float) c); });
        auto buffer = input;
        run (p, buffer);
        head.timeInSamples += 6000;
        run (p, buffer = input);

        auto& slot = Braidmix::ProcessorTestAccess::chain (p).getSlot (0);
        if (bypassed)
        {
            // A bypassed slot never moves its sequencer: neither the slot's own step nor the step
            // the processor publishes advances.
            EXPECT_EQ (slot.getSequencer (Braidmix::Axis::x).getCurrentStep(), 0);
            EXPECT_EQ (p.currentSteps (Braidmix::Axis::x)[0].load(), 0);
        }
        else
        {
            EXPECT_EQ (slot.getSequencer (Braidmix::Axis::x).getCurrentStep(), 4);
            EXPECT_EQ (p.currentSteps (Braidmix::Axis::x)[0].load(), 3); // published at the start of the block: last block's step
        }

        // With all other slots THRU, a bypassed chain gives exactly the THRU result.
        BraidmixAudioProcessor thru;
        thru.prepareToPlay (48000.0, 6000);
        auto reference = input;
        run (thru, reference);
        run (thru, reference = input);
        bool identical = true;
        for (int i = 0; i < 6000; ++i)
            identical = identical && reference.getSample (0, i) == buffer.getSample (0, i);
        // The output matches the all-THRU processor only when the slot is bypassed; the active LPF
        // changes the audio.
        EXPECT_EQ (identical, bypassed);
        p.setPlayHead (nullptr);
    }
}

TEST (AudioPath, ThruEffectIsBitIdentical)
{
    // Effect type 0 must return its input bit for bit, whatever the control buffer holds.
    auto thru = Braidmix::createEffectProcessor (0);
    thru->prepare (48000.0, 64);
    auto audio = makeBuffer (64, [] (int c, int i) { return (float) (i * 7 + c) * 1.0e-3f - 0.1f; });
    auto controls = makeBuffer (64, [] (int, int i) { return (float) i / 64.0f; });
    const auto original = audio;
    thru->process (audio, controls, nullptr);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (audio.getSample (c, i), original.getSample (c, i));
}

// A host block longer than announced runs in pieces and sounds as if it had come in pieces.
TEST (AudioPath, OversizedBlockEqualsTheSameAudioInPieces)
{
    // total is three full pieces plus 17 samples, so the last piece is a short one.
    const int maxBlock = 100, capacity = maxBlock + Braidmix::blockMargin, total = 3 * capacity + 17;

    auto configure = [] (BraidmixAudioProcessor& p) {
        setParameter (p, "fx_type_ctl_0", 9.0f);
        setParameter (p, "x_seq_active_0", 1.0f);
        setParameter (p, "x_seq_divisions_0", 16.0f);
        setParameter (p, "Dry_Wet", 70.0f);
        for (int s = 0; s < 16; ++s)
            p.setStepValue (Braidmix::Axis::x, 0, (size_t) s, (float) s / 15.0f);
        // Both processors announce blocks of 100 at 8000 Hz; the whole-buffer processor then gets
        // all total samples in one call.
        p.prepareToPlay (8000.0, maxBlock);
    };
    BraidmixAudioProcessor whole, pieces;
    configure (whole);
    configure (pieces);
    FakePlayHead headWhole, headPieces;
    headWhole.timeInSamples = headPieces.timeInSamples = 5000;
    whole.setPlayHead (&headWhole);
    pieces.setPlayHead (&headPieces);

    auto input = makeBuffer (total, [] (int c, int i) { return std::sin (0.05f * (float) i * (float) (c + 1)); });
    auto big = input;
    run (whole, big);

    for (int start = 0; start < total; start += capacity)
    {
        const auto n = std::min (capacity, total - start);
        juce::AudioBuffer<float> piece (2, n);
        for (int c = 0; c < 2; ++c)
            piece.copyFrom (c, 0, input, c, start, n);
        run (pieces, piece);
        // The pieces' play head advances by each piece's length, so both processors see the same
        // timeline.
        headPieces.timeInSamples += n;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (piece.getSample (c, i), big.getSample (c, start + i)) << start + i;
    }
    whole.setPlayHead (nullptr);
    pieces.setPlayHead (nullptr);
}

TEST (AudioPath, UnpreparedProcessorOutputsSilence)
{
    BraidmixAudioProcessor p;
    auto buffer = makeBuffer (64, [] (int, int) { return 0.5f; });
    // Without prepareToPlay the block comes back silent, even for a constant 0.5 input.
    EXPECT_EQ (run (p, buffer), 0.0f);
}
