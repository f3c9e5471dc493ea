/*
 * Tests the effect table and factory, then runs every effect type through a stress sweep and
 * checks effect state on a processor slot. runSwept prepares an effect, feeds it noise, sparse
 * impulses or silence block by block while both controls sweep, and reports the peak output or
 * infinity on the first non-finite sample. The last test drives a whole processor to show that a
 * slot keeps its delay's echoes across a type switch until prepareToPlay clears them.
 */
#include "support/ProcessorFixture.h"
#include "support/NoiseSource.h"

#include "effects/EffectTable.h"
#include "support/StoredEffectOrder.h"

using braidmix_test::FakePlayHead;

namespace
{
enum class Signal
{
    noise,
    impulses,
    silence
};

/** Runs one effect for `seconds` with X and Y swept; returns the largest output magnitude, or
    infinity as soon as a sample is not finite. */
float runSwept (Braidmix::EffectProcessor& effect, double sr, Signal signal, double seconds)
{
    // The effect is prepared with the same 256-sample block that is then processed.
    const int block = 256;
    effect.prepare (sr, block);
    juce::AudioBuffer<float> audio (2, block), controls (2, block);
    // A fixed seed gives the same noise on every run.
    braidmix_test::NoiseSource rng (99);
    FakePlayHead head;
    float peak = 0.0f;
    const auto total = (int) (sr * seconds);

    for (int start = 0; start < total; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            // t goes from 0 to nearly 1 over the run; X follows sin 17t and Y cos 11t, both kept
            // between 0 and 1.
            const auto t = (float) (start + i) / (float) total;
            controls.setSample (0, i, 0.5f + 0.5f * std::sin (t * 17.0f));
            controls.setSample (1, i, 0.5f + 0.5f * std::cos (t * 11.0f));
            for (int c = 0; c < 2; ++c)
            {
                float x = 0.0f;
                if (signal == Signal::noise)
                    x = rng.nextFloat (1.0f);
                else if (signal == Signal::impulses)
                    x = ((start + i) % 4410) == 0 ? 1.0f : 0.0f;
                audio.setSample (c, i, x);
            }
        }
        effect.process (audio, controls, &head);
        // The fake play head advances by one block per call, so effects that read the host's
        // position see time pass.
        head.timeInSamples += block;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
            {
                const auto y = audio.getSample (c, i);
                if (! std::isfinite (y))
                    return std::numeric_limits<float>::infinity();
                peak = std::max (peak, std::abs (y));
            }
    }
    return peak;
}
} // namespace

// Every type index up to numEffectTypes yields an object and a name in stored order, the indices
// 24 and -1 yield none, and only types 2, 6 and 13 follow the host tempo.
TEST (EffectTypes, TableRowsAndFactoryAgree)
{
    const auto& names = braidmix_test::storedEffectOrder;
    for (int t = 0; t < Braidmix::numEffectTypes; ++t)
    {
        EXPECT_STREQ (Braidmix::effectTable[(size_t) t].displayName, names[t]);
        EXPECT_NE (Braidmix::createEffectProcessor (t), nullptr);
        EXPECT_EQ (Braidmix::effectTable[(size_t) t].followsHostTempo, t == 2 || t == 6 || t == 13);
    }
    EXPECT_EQ (Braidmix::createEffectProcessor (24), nullptr);
    EXPECT_EQ (Braidmix::createEffectProcessor (-1), nullptr);
}

// Every effect, every common rate, three kinds of input, controls sweeping: the output stays
// finite and below +40 dBFS.
TEST (EffectTypes, EveryTypeStaysFiniteAndBounded)
{
    for (int t = 0; t < Braidmix::numEffectTypes; ++t)
    {
        // One object per type serves all nine runs; runSwept prepares it again for each rate.
        auto effect = Braidmix::createEffectProcessor (t);
        for (const double sr : { 44100.0, 48000.0, 96000.0 })
            for (const auto signal : { Signal::noise, Signal::impulses, Signal::silence })
            {
                // A peak of 100 is 20 log10 (100) = +40 dBFS; a non-finite output returns infinity
                // and fails here too.
                const auto peak = runSwept (*effect, sr, signal, 1.5);
                EXPECT_LT (peak, 100.0f) << Braidmix::effectTable[(size_t) t].displayName << " at " << sr
                                         << " signal " << (int) signal;
            }
    }
}

// A slot keeps the object it leaves: switching away and back resumes it; only prepare clears it.
TEST (EffectTypes, SwitchingAwayKeepsTheEchoesUntilPrepare)
{
    Braidmix::BraidmixAudioProcessor p;
    braidmix_test::setParameter (p, "fx_type_ctl_0", 13.0f); // BOT DELAY
    braidmix_test::setParameter (p, "x_ctl_0", 0.5f);
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);

    // Returns the sum of each block's left-channel RMS; with impulseFirst, a unit impulse goes
    // into sample 0 of both channels of the first block only.
    auto runBlocks = [&] (int blocks, bool impulseFirst) {
        float energy = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            if (impulseFirst && b == 0)
                buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
            p.processBlock (buffer, midi);
            energy += buffer.getRMSLevel (0, 0, 512);
        }
        return energy;
    };

    runBlocks (10, true); // an impulse goes into the delay line
    braidmix_test::setParameter (p, "fx_type_ctl_0", 9.0f); // LPF, on silence
    // Four blocks of silence pass through LPF while the BOT DELAY object is out of use.
    runBlocks (4, false);
    braidmix_test::setParameter (p, "fx_type_ctl_0", 13.0f);
    // 200 blocks of 512 samples at 48 kHz are about 2.1 s of output to catch the returning echoes.
    EXPECT_GT (runBlocks (200, false), 1.0e-3f) << "the echoes held by BOT DELAY came back";

    runBlocks (10, true);
    // Preparing again at the same rate and block size is enough to clear the echoes.
    p.prepareToPlay (48000.0, 512);
    EXPECT_LT (runBlocks (200, false), 1.0e-6f) << "prepare clears the delay";
}
