#pragma once

// Shared set-up of the fuzz targets: a temporary home, JUCE, one prepared processor, and the block
// that every target renders after feeding it its input.

#include "core/BraidmixAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace braidmix_test
{

/** Points HOME and XDG_CONFIG_HOME at a fresh folder under /tmp before JUCE looks at them: the
    processor creates preset folders and a preferences file, and those must never land in the
    real user's home. The folder goes when the process exits normally. */
inline const juce::File& temporaryHome()
{
    static const juce::File home = [] {
        const auto folder = juce::File ("/tmp").getChildFile ("braidmix-fuzz-home-" + juce::String (getpid()));
        folder.deleteRecursively();
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        std::atexit ([] { juce::File ("/tmp").getChildFile ("braidmix-fuzz-home-" + juce::String (getpid())).deleteRecursively(); });
        return folder;
    }();
    return home;
}

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 64;

/** The processor every input goes to, created once (with JUCE) in a temporary home, prepared. */
/** The plug-in logs every host state it refuses; a fuzzer hands it millions. */
struct SilentLogger final : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

inline Braidmix::BraidmixAudioProcessor& processor()
{
    static Braidmix::BraidmixAudioProcessor* instance = [] {
        temporaryHome();
        static SilentLogger silence;
        juce::Logger::setCurrentLogger (&silence);
        juce::initialiseJuce_GUI();
        juce::MessageManager::getInstance();
        auto* p = new Braidmix::BraidmixAudioProcessor(); // never deleted: libFuzzer exits without unwinding
        p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }();
    return *instance;
}

/** The processor's state right after construction: restored before every input, so that a crash
    reproduces from its input file alone instead of depending on the inputs run before it. */
inline const juce::MemoryBlock& baselineState()
{
    static const juce::MemoryBlock state = [] {
        juce::MemoryBlock block;
        processor().getStateInformation (block);
        return block;
    }();
    return state;
}

inline void restoreBaseline()
{
    const auto& state = baselineState();
    processor().setStateInformation (state.getData(), (int) state.getSize());
}

/** One block of a quiet sine through the processor. Whatever a document held, the audio must stay
    finite: a NaN that gets past the readers ends in the host's mixer. */
inline void renderBlockAndCheck (juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) (i + 7 * c)));

    processor().processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
            {
                fprintf (stderr, "non-finite output at channel %d sample %d\n", c, i);
                std::abort();
            }
}

/** A saved state must restore to itself: the document written after loading an input, loaded and
    written again, gives the same document. */
inline void checkStateRoundTrip()
{
    auto& p = processor();
    const auto first = p.createStateXml (true, true);
    p.applyStateXml (*first, true, true);
    const auto second = p.createStateXml (true, true);
    if (! first->isEquivalentTo (second.get(), false))
    {
        fprintf (stderr, "state changed on a round trip:\n%s\n---\n%s\n", first->toString().toRawUTF8(),
                 second->toString().toRawUTF8());
        std::abort();
    }
}

} // namespace braidmix_test
