// What an open editor costs when nothing changes: the CPU time of the whole process over a
// measured span, with the editor on screen (an X display, Xvfb in CI), first with audio stopped
// (the pointer away from the editor, then on it) and then with audio running in real time through
// a static preset (no automation, sequencers as the preset has them). The audio thread's own CPU time is measured apart, so the editor's share
// shows on its own.
//
//   braidmix_editor_idle_bench [seconds per phase, default 10] [preset name, default "Dubbed1"]
//
// Prints one table and one JSON line. Run it with HOME pointing at an empty folder: the processor
// reads its preset and preference folders at construction.

#include "core/BraidmixAudioProcessor.h"
#include "editor/BraidmixAudioProcessorEditor.h"
#include "editor/EditorFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <thread>

// The platform's message dispatch, exported by JUCE but not declared in a public header; a
// stoppable dispatch loop cannot be run twice in one process.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** Blocks paced at real time, a quiet sine in, as a host's audio callback would deliver them. */
class RealTimeAudio
{
public:
    RealTimeAudio (Braidmix::BraidmixAudioProcessor& p, double sampleRate, int blockSize)
        : processor (p), rate (sampleRate), n (blockSize)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        running.store (false);
        thread.join();
    }

    double cpuSeconds() const { return cpu.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) n / rate);
        auto next = std::chrono::steady_clock::now();
        double phase = 0.0;

        while (running.load())
        {
            for (int i = 0; i < n; ++i)
            {
                const auto v = (float) (0.25 * std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }
            midi.clear();
            cpu.store (threadCpuSeconds());

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    Braidmix::BraidmixAudioProcessor& processor;
    const double rate;
    const int n;
    std::atomic<bool> running { true };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

/** Runs the message loop for the given time, sleeping while no message is due. */
void runMessageLoop (double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

struct Phase
{
    double wall = 0.0, processCpu = 0.0, audioCpu = 0.0;
    double percentOfCore() const { return 100.0 * processCpu / wall; }
    double editorPercent() const { return 100.0 * (processCpu - audioCpu) / wall; }
};

Phase measure (double seconds, const RealTimeAudio* audio)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = processCpuSeconds();
    const auto audioStart = audio != nullptr ? audio->cpuSeconds() : 0.0;

    runMessageLoop (seconds);

    Phase phase;
    phase.wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    phase.processCpu = processCpuSeconds() - cpuStart;
    phase.audioCpu = audio != nullptr ? audio->cpuSeconds() - audioStart : 0.0;
    return phase;
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 10.0;
    const juce::String presetName = argc > 2 ? juce::String (argv[2]) : juce::String ("Dubbed1");

    juce::ScopedJuceInitialiser_GUI gui;
    Braidmix::useBraidmixEditor();
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    Braidmix::BraidmixAudioProcessor processor;
    processor.loadPresetFile (
        juce::File (BRAIDMIX_SOURCE_DIR).getChildFile ("presets").getChildFile (presetName + ".brxp"));
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The floor: a bare window of the same size. JUCE's Linux window keeps a frame timer running
    // (the display's refresh rate, 100 Hz where the display reports none, as Xvfb does), which no
    // editor can avoid.
    Phase bare;
    {
        juce::Component window;
        window.setSize (980, 600);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        runMessageLoop (1.0);
        bare = measure (seconds, nullptr);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    // The pointer rests away from the editor, as while the player works in the host; and then on
    // it, where the tooltips follow it.
    const auto& screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (2, 2));
    runMessageLoop (1.0); // the window maps and paints once
    const auto stopped = measure (seconds, nullptr);

    juce::Desktop::setMousePosition (editor->getScreenBounds().getCentre());
    runMessageLoop (1.0);
    const auto hovered = measure (seconds, nullptr);

    Phase running;
    {
        RealTimeAudio audio (processor, sampleRate, blockSize);
        runMessageLoop (1.0);
        running = measure (seconds, &audio);
    }

    editor.reset();
    processor.releaseResources();

    std::printf ("| Editor open, preset \"%s\" | CPU of the process | of which audio | editor and the rest |\n",
                 presetName.toRawUTF8());
    std::printf ("|---|---|---|---|\n");
    std::printf ("| bare window, no editor (%.1f s) | %.2f %% of a core | - | %.2f %% |\n", bare.wall,
                 bare.percentOfCore(), bare.editorPercent());
    std::printf ("| audio stopped (%.1f s) | %.2f %% of a core | - | %.2f %% |\n", stopped.wall,
                 stopped.percentOfCore(), stopped.editorPercent());
    std::printf ("| audio stopped, pointer on the editor (%.1f s) | %.2f %% of a core | - | %.2f %% |\n", hovered.wall,
                 hovered.percentOfCore(), hovered.editorPercent());
    std::printf ("| audio running, static preset (%.1f s) | %.2f %% of a core | %.2f %% | %.2f %% |\n", running.wall,
                 running.percentOfCore(), 100.0 * running.audioCpu / running.wall, running.editorPercent());
    std::printf ("{\"bare_window_percent\": %.3f, \"stopped_percent\": %.3f, \"hovered_percent\": %.3f, \"running_percent\": %.3f, "
                 "\"running_audio_percent\": %.3f, "
                 "\"running_editor_percent\": %.3f}\n",
                 bare.percentOfCore(), stopped.percentOfCore(), hovered.percentOfCore(), running.percentOfCore(), 100.0 * running.audioCpu / running.wall,
                 running.editorPercent());
    return 0;
}
