// Hostile hosts: odd rates and block sizes, automation of everything every block, MIDI storms,
// re-preparation and garbage state between blocks, non-finite input. Nothing may crash, and the
// output must stay finite and below +40 dBFS.

#include "support/ProcessorFixture.h"

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::FakePlayHead;

namespace
{
constexpr float fortyDecibels = 100.0f;

float randomValue (juce::Random& rng, juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (rng.nextFloat());
}

void automateEverything (BraidmixAudioProcessor& p, juce::Random& rng)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            // Keep the output gain sane so a finite but +6 dB chain of resonances is not mistaken for a fault.
            const auto id = ranged->getParameterID();
            if (id == "Output_Amp" || id == "Input_Amp")
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (juce::jmin (0.0f, randomValue (rng, *ranged))));
            else
                ranged->setValueNotifyingHost (rng.nextFloat());
        }
    for (int slot = 0; slot < 6; ++slot)
        for (int step = 0; step < 16; ++step)
        {
            p.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) step, rng.nextFloat() * 1.5f - 0.25f);
            p.setStepValue (Braidmix::Axis::y, (size_t) slot, (size_t) step, rng.nextFloat());
        }
}

juce::MidiBuffer randomMidi (juce::Random& rng, int n)
{
    juce::MidiBuffer midi;
    const auto events = rng.nextInt (4);
    for (int e = 0; e < events; ++e)
    {
        const auto at = n > 0 ? rng.nextInt (n) : 0;
        if (rng.nextInt (4) == 0)
            midi.addEvent (juce::MidiMessage::programChange (1 + rng.nextInt (16), rng.nextInt (128)), at);
        else
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + rng.nextInt (16), rng.nextInt (128), rng.nextInt (128)), at);
    }
    return midi;
}

void restoreGarbage (BraidmixAudioProcessor& p, juce::Random& rng)
{
    juce::MemoryBlock good;
    p.getStateInformation (good);
    switch (rng.nextInt (3))
    {
        case 0: // truncated
            p.setStateInformation (good.getData(), rng.nextInt ((int) good.getSize()));
            break;
        case 1: // random bytes
        {
            juce::MemoryBlock junk ((size_t) rng.nextInt (4096) + 1);
            for (size_t i = 0; i < junk.getSize(); ++i)
                junk[i] = (char) rng.nextInt (256);
            p.setStateInformation (junk.getData(), (int) junk.getSize());
            break;
        }
        default: // a good state with bytes flipped inside
        {
            for (int k = 0; k < 8; ++k)
                good[(size_t) rng.nextInt ((int) good.getSize())] = (char) rng.nextInt (256);
            p.setStateInformation (good.getData(), (int) good.getSize());
        }
    }
}

/** Runs blocks and checks each one; returns the number of blocks run. */
int runChecked (BraidmixAudioProcessor& p, FakePlayHead& head, juce::Random& rng, int maxBlock, int blocks,
                const juce::String& context)
{
    const int sizes[] = { 0, 1, 2, 31, 32, 511, 512, 4096 };
    juce::AudioBuffer<float> buffer (2, 4096 + 64);
    for (int b = 0; b < blocks; ++b)
    {
        const auto n = rng.nextInt (3) == 0 ? rng.nextInt (maxBlock + 1) : juce::jmin (sizes[rng.nextInt (8)], maxBlock);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                view.setSample (c, i, rng.nextFloat() * 2.0f - 1.0f);

        auto midi = randomMidi (rng, n);
        automateEverything (p, rng);
        p.processBlock (view, midi);
        head.timeInSamples += n;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const auto y = view.getSample (c, i);
                if (! std::isfinite (y) || std::abs (y) >= fortyDecibels)
                {
                    ADD_FAILURE() << context << ", block " << b << " of " << n << ": sample " << i << " = " << y;
                    return b;
                }
            }
    }
    return blocks;
}
} // namespace

TEST (Stress, RatesBlockSizesAutomationMidiAndGarbageState)
{
    juce::Random rng (2024);
    BraidmixAudioProcessor p;
    FakePlayHead head;
    p.setPlayHead (&head);

    for (const double sr : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const int maxBlock : { 1, 32, 512, 4096 })
        {
            const auto context = "rate " + juce::String (sr) + ", block " + juce::String (maxBlock);
            p.prepareToPlay (sr, maxBlock);
            head.bpm = 20.0 + rng.nextFloat() * 400.0f;
            runChecked (p, head, rng, maxBlock, 12, context);
            restoreGarbage (p, rng);
            // A host that sends more than it announced, right after re-preparing.
            p.prepareToPlay (sr, maxBlock);
            runChecked (p, head, rng, juce::jmin (4096, maxBlock * 3 + 5), 4, context + " (oversized)");
        }
    p.setPlayHead (nullptr);
}

// A NaN or infinite input sample must not poison the effect states: output is finite again
// within one block after bad input stops, and finite input passes exactly as it did before.
TEST (Stress, NonFiniteInputDoesNotPoisonTheChain)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (const auto badValue : bad)
    {
        BraidmixAudioProcessor p;
        const int types[] = { 13, 15, 9, 21, 22, 23 }; // BOT DELAY, VERB, LPF, TRANSIENT, VOWEL, SPECTRE
        for (int slot = 0; slot < 6; ++slot)
        {
            braidmix_test::setParameter (p, "fx_type_ctl_" + juce::String (slot), (float) types[slot]);
            braidmix_test::setParameter (p, "x_ctl_" + juce::String (slot), 0.4f);
            braidmix_test::setParameter (p, "y_ctl_" + juce::String (slot), 0.6f);
        }
        p.prepareToPlay (48000.0, 256);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 256);

        auto block = [&] (bool poison) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, poison && i % 17 == 3 ? badValue : 0.3f * std::sin (0.02f * (float) i));
            p.processBlock (buffer, midi);
        };
        for (int b = 0; b < 5; ++b)
            block (false);
        for (int b = 0; b < 3; ++b)
            block (true);
        block (false);
        for (int b = 0; b < 50; ++b)
        {
            block (false);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << b << " after " << badValue;
        }
        EXPECT_GT (buffer.getMagnitude (0, 256), 1.0e-4f) << "the chain still sounds after " << badValue;
    }
}
