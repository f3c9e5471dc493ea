// Whole-processor cost: six heavy slots (SPECTRE, SCREAMO, BOT DELAY, PITCHA, VERB, VOWEL) at
// 48 kHz, with X/Y steady or driven by all twelve sequencers at 1/16, at several block sizes, in
// Standard and in High quality (SCREAMO oversampled, every slot and the dry signal delayed).
// Reports the real-time factor: seconds of audio per second of CPU.

#include "core/BraidmixAudioProcessor.h"
#include "support/NoiseSource.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
class BenchPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }
    juce::int64 position = 0;
};

void setValue (Braidmix::BraidmixAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameterState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Resident memory of this process in MiB, as the kernel counts it (pages actually committed). */
double residentMiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return 0.0;
}

/** Construction plus the first prepareToPlay at 48 kHz: time and the resident memory it adds. */
void instanceMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    {
        Braidmix::BraidmixAudioProcessor warmUp;
    } // process-wide singletons are not the instance's cost

    // Instances stay alive until the end, so each one commits its own pages rather than reusing
    // what the previous one freed.
    std::vector<std::unique_ptr<Braidmix::BraidmixAudioProcessor>> instances;
    const auto before = residentMiB();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto p = std::make_unique<Braidmix::BraidmixAudioProcessor>();
        p->prepareToPlay (48000.0, 512);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        instances.push_back (std::move (p));
    }
    state.counters["rss_MiB"] = (residentMiB() - before) / (double) state.iterations();
}

/** One instance's construction on a user's first run, which writes the factory library into an
    empty preset folder, and on a later run, which finds the library recorded and writes nothing. */
void instanceConstruction (benchmark::State& state)
{
    const bool firstRun = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto saved = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto homes = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("braidmix-bench-homes", {}, false);
    int run = 0;
    auto useNewHome = [&] {
        // JUCE finds the application-data folder under HOME.
        const auto home = homes.getChildFile (juce::String (++run));
        home.getChildFile (".config").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    };

    useNewHome();
    {
        Braidmix::BraidmixAudioProcessor warmUp; // process-wide singletons; seeds the later runs' home
    }
    for (auto _ : state)
    {
        if (firstRun)
            useNewHome();
        const auto start = std::chrono::steady_clock::now();
        auto p = std::make_unique<Braidmix::BraidmixAudioProcessor>();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        p.reset();
    }
    setenv ("HOME", saved.toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", (saved + "/.config").toRawUTF8(), 1);
    homes.deleteRecursively();
}

/** All six slots running one delay type long enough for every line to wrap: the memory an
    instance holds once its delays are full. */
void fullDelays (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    {
        Braidmix::BraidmixAudioProcessor warmUp;
    }

    for (auto _ : state)
    {
        const auto before = residentMiB();
        Braidmix::BraidmixAudioProcessor p;
        for (int slot = 0; slot < 6; ++slot)
        {
            const auto s = juce::String (slot);
            setValue (p, "fx_type_ctl_" + s, (float) type);
            setValue (p, "x_ctl_" + s, 1.0f);
            setValue (p, "y_ctl_" + s, 1.0f);
        }
        BenchPlayHead head;
        p.setPlayHead (&head);
        const int block = 512;
        p.prepareToPlay (48000.0, block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        juce::Random rng (3);
        // 24 s at 48 kHz: past the longest line (2^20 samples) of every delay effect.
        for (int b = 0; b < 24 * 48000 / block; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, rng.nextFloat() - 0.5f);
            p.processBlock (buffer, midi);
            head.position += block;
        }
        state.counters["rss_MiB"] = residentMiB() - before;
        p.setPlayHead (nullptr);
    }
}

void heavyChain (benchmark::State& state)
{
    const auto block = (int) state.range (0);
    const bool sequenced = state.range (1) != 0;
    const bool high = state.range (2) != 0;
    const double sr = 48000.0;

    juce::ScopedJuceInitialiser_GUI juce;
    Braidmix::BraidmixAudioProcessor p;
    const int types[] = { 23, 12, 13, 16, 15, 22 };
    for (int slot = 0; slot < 6; ++slot)
    {
        const auto s = juce::String (slot);
        setValue (p, "fx_type_ctl_" + s, (float) types[slot]);
        setValue (p, "x_ctl_" + s, 0.6f);
        setValue (p, "y_ctl_" + s, 0.4f);
        setValue (p, "x_seq_active_" + s, sequenced ? 1.0f : 0.0f);
        setValue (p, "y_seq_active_" + s, sequenced ? 1.0f : 0.0f);
        for (int k = 0; k < 16; ++k)
        {
            p.setStepValue (Braidmix::Axis::x, (size_t) slot, (size_t) k, (float) ((k * 7) % 16) / 15.0f);
            p.setStepValue (Braidmix::Axis::y, (size_t) slot, (size_t) k, (float) ((k * 5) % 16) / 15.0f);
        }
    }
    setValue (p, "Dry_Wet", 80.0f);
    p.setHighQuality (high);
    BenchPlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (sr, block);

    juce::AudioBuffer<float> noise (2, block), buffer (2, block);
    juce::MidiBuffer midi;
    braidmix_test::NoiseSource source (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            noise.setSample (c, i, (float) (source.next() - 0.5));

    // Twelve seconds first, as in a session that has been playing: the glides settle and every
    // delay line has gone round once. (Delay memory is committed as it is first written, so the
    // first pass through a long line also pays a page fault per 4 KB.)
    for (int b = 0; b < (int) (12.0 * sr) / block; ++b)
    {
        buffer.makeCopyOf (noise, true);
        p.processBlock (buffer, midi);
        head.position += block;
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true); // a copy is noise next to the chain's cost
        p.processBlock (buffer, midi);
        head.position += block;
    }
    p.setPlayHead (nullptr);

    // Seconds of audio per second of CPU.
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * block / sr,
                                                            benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (heavyChain)
    ->ArgsProduct ({ { 32, 128, 1024 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "block", "sequenced", "high" })
    ->Unit (benchmark::kMicrosecond);

// Memory is measured once per process: a repetition would reuse the pages the last one freed.
BENCHMARK (instanceMemory)->Iterations (5)->Repetitions (1)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK (instanceConstruction)
    ->Arg (0)
    ->Arg (1)
    ->ArgName ("first_run")
    ->Iterations (10)
    ->Repetitions (1)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

// 13 BOT DELAY, 2 PING-PONG, 6 DRILLA
BENCHMARK (fullDelays)->Arg (13)->Arg (2)->Arg (6)->ArgName ("type")->Iterations (1)->Repetitions (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // Instances create preset folders, seed the factory library and write preferences: a scratch
    // home keeps all of that out of the folders of whoever runs the benchmark.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("braidmix-bench-home", {}, false);
    home.getChildFile (".config").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
