#pragma once

#include "core/BraidmixAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace braidmix_test
{

/**
    An audio thread as a host runs it: every block is processed under the processor's callback lock
    and skipped (silenced) while processing is suspended, with a sine input, an advancing play head
    and MIDI on most blocks (mapped and unmapped controllers, the randomizer controller, now and then
    a program change). Blocks run back to back until stop().
*/
class HostAudioThread
{
public:
    HostAudioThread (Braidmix::BraidmixAudioProcessor& processorToRun, int blockSize)
        : processor (processorToRun), n (blockSize)
    {
        processor.setPlayHead (&playHead);
        thread = std::thread ([this] { run(); });
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
        processor.setPlayHead (nullptr);
    }

    /** Blocks the caller until the audio thread has finished `count` more blocks (suspended ones count). */
    void waitForBlocks (int count) const
    {
        const auto target = blocks.load() + count;
        while (blocks.load() < target && running.load())
            std::this_thread::yield();
    }

    juce::int64 blocksProcessed() const noexcept { return blocks.load(); }
    juce::int64 nonFiniteBlocks() const noexcept { return nonFinite.load(); }

private:
    class PlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (132.0);
            info.setTimeInSamples (time.load());
            info.setIsPlaying (true);
            return info;
        }

        std::atomic<juce::int64> time { 0 };
    };

    void run()
    {
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        juce::Random rng (1234);
        double phase = 0.0;

        while (running.load())
        {
            for (int i = 0; i < n; ++i, phase += 0.031)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.5f * (float) std::sin (phase + c));

            midi.clear();
            const auto block = blocks.load();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + (int) (block % 4), rng.nextInt (128)), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, (block % 8) < 4 ? 127 : 0), n / 2);
            if (block % 16 == 5)
                midi.addEvent (juce::MidiMessage::programChange (1, rng.nextInt (3)), n - 1);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                    {
                        nonFinite.fetch_add (1);
                        c = 2;
                        break;
                    }

            playHead.time.fetch_add (n);
            blocks.fetch_add (1);
        }
    }

    Braidmix::BraidmixAudioProcessor& processor;
    const int n;
    PlayHead playHead;
    std::atomic<bool> running { true };
    std::atomic<juce::int64> blocks { 0 }, nonFinite { 0 };
    std::thread thread;
};

} // namespace braidmix_test
