// High quality at the processor: the delay the host is told matches what comes out, the dry signal
// stays in time with the wet, and the choice lives in the host state alone.

#include "support/ProcessorFixture.h"
#include "support/NoiseSource.h"

#include "core/StateDocument.h"

#include <cmath>
#include <cstdio>

using Braidmix::BraidmixAudioProcessor;
using braidmix_test::makeBuffer;
using braidmix_test::setParameter;

namespace
{
/** Runs the whole input through in blocks of 256 and returns channel 0 of the output. */
std::vector<float> render (BraidmixAudioProcessor& p, const std::vector<float>& input)
{
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += 256)
    {
        const auto n = (int) std::min<size_t> (256, input.size() - start);
        auto block = makeBuffer (n, [&] (int, int i) { return input[start + (size_t) i]; });
        p.processBlock (block, midi);
        for (int i = 0; i < n; ++i)
            out.push_back (block.getSample (0, i));
    }
    return out;
}
} // namespace

// A click through THRU, SATURATE (X 0.25, Y 0.25) and THRU peaks where the reported latency says,
// at both rates: in Standard at once, in High that many samples later.
TEST (HighQuality, ClickComesOutAfterTheReportedLatency)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const bool high : { false, true })
        {
            SCOPED_TRACE (juce::String (rate) + (high ? " High" : " Standard"));
            BraidmixAudioProcessor p;
            setParameter (p, "fx_type_ctl_1", 19.0f); // SATURATE
            setParameter (p, "x_ctl_1", 0.25f);
            setParameter (p, "y_ctl_1", 0.25f);
            p.setHighQuality (high);
            p.prepareToPlay (rate, 256);
            EXPECT_EQ (p.getLatencySamples(), high ? BraidmixAudioProcessor::latencyInHighQuality : 0);

            const auto clickAt = (int) rate; // after a second, when the glides have settled
            std::vector<float> input ((size_t) clickAt + 4096, 0.0f);
            input[(size_t) clickAt] = 0.5f;
            const auto out = render (p, input);

            const auto peak = std::max_element (out.begin() + clickAt, out.end(),
                                                [] (float a, float b) { return std::abs (a) < std::abs (b); });
            const auto delay = (int) (peak - out.begin()) - clickAt;
            std::printf ("%.1f kHz %s: reported %d, click delayed %d\n", rate / 1000.0, high ? "High" : "Standard",
                         p.getLatencySamples(), delay);
            EXPECT_NEAR (delay, p.getLatencySamples(), 1);
        }
}

// Dry/Wet 50 % with every slot THRU: in High the output is exactly what Standard gives, the reported
// latency later. The dry and wet halves only add up to that when they are in time with each other.
TEST (HighQuality, HalfMixOfAThruChainIsStandardDelayedByTheLatency)
{
    std::vector<float> input (24000);
    braidmix_test::NoiseSource random (7);
    for (auto& v : input)
        v = random.nextFloat (0.5f);

    auto play = [&] (bool high) {
        BraidmixAudioProcessor p;
        setParameter (p, "Dry_Wet", 50.0f);
        p.setHighQuality (high);
        p.prepareToPlay (48000.0, 256);
        return std::make_pair (render (p, input), p.getLatencySamples());
    };
    const auto [standard, none] = play (false);
    const auto [high, latency] = play (true);
    ASSERT_EQ (none, 0);
    ASSERT_GT (latency, 0);

    double error = 0.0, signal = 0.0;
    for (size_t i = (size_t) latency; i < high.size(); ++i)
    {
        const auto expected = (double) standard[i - (size_t) latency];
        error += std::pow ((double) high[i] - expected, 2.0);
        signal += expected * expected;
    }
    const auto residualDb = 10.0 * std::log10 (error / signal + 1.0e-30);
    std::printf ("High against Standard %d samples earlier: %.1f dB\n", latency, residualDb);
    EXPECT_LT (residualDb, -100.0);
}

// X and Y arrive at each slot as late as the audio does: a sequence at the end of the chain, run by
// the host's position and restarted by a note, lands on the same music in High as in Standard.
// Through THRU slots and PAN AMP (no shaper) High is then Standard delayed, to the bit.
TEST (HighQuality, SequencesLandOnTheMusicTheyLandedOnInStandard)
{
    constexpr int block = 256, blocks = 120;
    auto play = [] (bool high) {
        BraidmixAudioProcessor p;
        setParameter (p, "fx_type_ctl_5", 1.0f); // PAN AMP, behind five slots
        setParameter (p, "x_seq_active_5", 1.0f);
        setParameter (p, "y_seq_active_5", 1.0f);
        for (size_t step = 0; step < 16; ++step)
        {
            p.setStepValue (Braidmix::Axis::x, 5, step, (float) (step % 4) / 3.0f);
            p.setStepValue (Braidmix::Axis::y, 5, step, 0.2f + 0.05f * (float) step);
        }
        setParameter (p, "Dry_Wet", 70.0f);
        p.setSequencerTrigger (Braidmix::SequencerTrigger::Mode::note);
        p.setHighQuality (high);
        p.prepareToPlay (48000.0, block);
        braidmix_test::FakePlayHead head;
        p.setPlayHead (&head);

        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            auto buffer = makeBuffer (block, [b] (int c, int i) {
                return 0.5f * std::sin (0.05f * (float) (b * block + i) + (float) c);
            });
            juce::MidiBuffer midi;
            if (b == 70)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 77);
            p.processBlock (buffer, midi);
            head.timeInSamples += block;
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        p.setPlayHead (nullptr);
        return std::make_pair (out, p.getLatencySamples());
    };

    const auto standard = play (false).first;
    const auto [high, latency] = play (true);
    ASSERT_GT (latency, 0);
    const std::vector<float> expected (standard.begin(), standard.end() - latency);
    const std::vector<float> delayed (high.begin() + latency, high.end());
    EXPECT_TRUE (delayed == expected) << "the steps or the note landed elsewhere in High";
}

// The quality is the instance's: the host state keeps it (as Quality="High" on the root, nothing
// for Standard), a session saved before the choice existed loads in Standard, and presets neither
// carry it nor change it.
TEST (HighQuality, HostStateKeepsItPresetsLeaveItAlone)
{
    BraidmixAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    EXPECT_FALSE (p.highQuality()); // a new instance
    const auto standardDocument = p.createStateXml (true, true);
    EXPECT_FALSE (standardDocument->hasAttribute (Braidmix::StateDocument::qualityKey));

    p.setHighQuality (true);
    EXPECT_EQ (p.createStateXml (true, true)->getStringAttribute ("Quality"), "High");
    EXPECT_FALSE (p.createStateXml (false, false)->hasAttribute ("Quality")); // a preset's document

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    BraidmixAudioProcessor restored;
    restored.prepareToPlay (48000.0, 256);
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (restored.highQuality());
    EXPECT_EQ (restored.getLatencySamples(), BraidmixAudioProcessor::latencyInHighQuality);

    // A preset load, even of a document that says otherwise, keeps High.
    auto preset = p.createStateXml (false, false);
    preset->setAttribute ("Quality", "Standard");
    restored.loadPresetDocument (*preset);
    EXPECT_TRUE (restored.highQuality());

    // An old session, without the attribute: Standard, with no latency.
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*standardDocument, old);
    restored.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FALSE (restored.highQuality());
    EXPECT_EQ (restored.getLatencySamples(), 0);
}
