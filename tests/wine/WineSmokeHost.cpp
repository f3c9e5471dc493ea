// braidmix_wine_smoke: loads the Braidmix VST3 through JUCE's VST3 hosting, as a host would, and
// checks what a user meets first: the plug-in is found, its 75 parameters and stereo buses are
// there, a session with tempo effects and running sequencers sounds the same as on Linux, and the
// session survives a save and a reload.
//
//   braidmix_wine_smoke render <plug-in> <state.xml> <output.f32>      the reference render (Linux)
//   braidmix_wine_smoke check  <plug-in> <state.xml> <reference.f32>   every check, then "N passed, N failed"
//   braidmix_wine_smoke editor <plug-in> <state.xml> <seconds>         the editor in a window, for a screenshot
//
// <plug-in> is the VST3 bundle on Linux; on Windows JUCE's hosting wants the DLL inside it
// (Braidmix.vst3/Contents/x86_64-win/Braidmix.vst3). Renders are raw little-endian 32-bit floats,
// left channel then right.

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterTable.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 375; // 4 s: two bars at 120 BPM, long enough for every sequencer to wrap
constexpr int numFrames = blockSize * numBlocks;

// Windows' maths library may round sin, tanh and pow differently from glibc in the last bit, and a
// delay or resonant filter can carry such a difference along and grow it by a few orders of
// magnitude. That stays near 1e-7 of full scale; 1e-5 (-100 dBFS) leaves room for it, while a real
// fault (a lost step, a wrong tempo, a parameter not applied) differs by 1e-3 or more.
constexpr double renderTolerance = 1.0e-5;

using Render = std::vector<float>; // numFrames left samples, then numFrames right samples

struct Checks
{
    int passed = 0, failed = 0;

    bool expect (bool ok, const juce::String& what)
    {
        std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
        ++(ok ? passed : failed);
        return ok;
    }
};

/** A transport that plays from bar 1 at a fixed tempo, moved on by the render loop. */
class SteadyPlayHead final : public juce::AudioPlayHead
{
public:
    explicit SteadyPlayHead (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / sampleRate);
        info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
        info.setIsPlaying (true);
        return info;
    }

    double bpm;
    juce::int64 position = 0;
};

/**
    Two detuned triangles and bursts of noise on every eighth note. Made of additions and
    multiplications only, so that Linux and Windows feed the plug-in the same bits: their sin()
    need not agree in the last place.
*/
class TestSignal
{
public:
    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (sample % 12000 == 0)
                burst = 0.5;
            state = state * 1664525u + 1013904223u;
            const auto noise = burst * ((double) (state >> 8) / 8388608.0 - 1.0);
            burst *= 0.9995;

            left = advance (left, 110.0 / sampleRate);
            right = advance (right, 164.8 / sampleRate);
            buffer.setSample (0, i, (float) (0.3 * triangle (left) + noise));
            buffer.setSample (1, i, (float) (0.3 * triangle (right) + 0.8 * noise));
            ++sample;
        }
    }

private:
    static double advance (double phase, double increment)
    {
        phase += increment;
        return phase >= 1.0 ? phase - 1.0 : phase;
    }

    static double triangle (double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

    std::uint32_t state = 12345u;
    double burst = 0.0, left = 0.0, right = 0.25;
    juce::int64 sample = 0;
};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& path, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, path);
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + path;
        return nullptr;
    }
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

struct ExpectedParameter
{
    juce::String id, name;
    juce::NormalisableRange<float> range;
};

/** The host order of the parameters: twelve per slot, slot by slot, then the three global ones. */
std::vector<ExpectedParameter> expectedParameters()
{
    std::vector<ExpectedParameter> result;
    auto add = [&result] (const Braidmix::ParameterSpec& spec, const juce::String& id, const juce::String& name) {
        result.push_back ({ id, name, { spec.minimum, spec.maximum, spec.interval, spec.skew } });
    };
    for (int slot = 0; slot < Braidmix::numSlots; ++slot)
        for (const auto& spec : Braidmix::slotParameterTable)
            add (spec, spec.idPrefix + juce::String (slot), "FX " + juce::String (slot + 1) + " " + spec.name);
    for (const auto& spec : Braidmix::globalParameterTable)
        add (spec, spec.idPrefix, spec.name);
    return result;
}

/**
    A hosted VST3 takes state in JUCE's hosting format: the component's chunk, base64-encoded. The
    component's chunk is the plug-in's own document, as its getStateInformation writes it.
*/
juce::MemoryBlock hostStateFor (const juce::XmlElement& document)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (document, chunk);
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

/** Edits made through the host's parameters on top of the session state: parameter index, value. */
struct HostEdit
{
    int index;
    float normalised;
};

constexpr HostEdit hostEdits[] {
    { 3 * Braidmix::numSlotParameters + Braidmix::effectType, 18.0f / 23.0f }, // FX 4 becomes PHASED
    { 0 * Braidmix::numSlotParameters + Braidmix::ySequenceActive, 1.0f }, // FX 1's Y sequencer starts
    { Braidmix::numSlots * Braidmix::numSlotParameters + Braidmix::dryWet, 0.85f },
};

void setUpSession (juce::AudioPluginInstance& plugin, const juce::XmlElement& document)
{
    const auto state = hostStateFor (document);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    const auto& parameters = plugin.getParameters();
    for (const auto& edit : hostEdits)
        parameters[edit.index]->setValue (edit.normalised);
}

Render render (juce::AudioPluginInstance& plugin, double bpm)
{
    SteadyPlayHead playHead (bpm);
    plugin.setPlayHead (&playHead);
    plugin.prepareToPlay (sampleRate, blockSize);

    Render out ((size_t) (2 * numFrames));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    TestSignal signal;
    for (int block = 0; block < numBlocks; ++block)
    {
        signal.fill (buffer);
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy_n (buffer.getReadPointer (c), blockSize, out.begin() + c * numFrames + block * blockSize);
        playHead.position += blockSize;
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return out;
}

struct Difference
{
    double largest = 0.0;
    int differing = 0;
};

Difference compare (const Render& a, const Render& b)
{
    Difference d;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto delta = std::abs ((double) a[i] - (double) b[i]);
        d.largest = std::max (d.largest, delta);
        d.differing += a[i] != b[i] ? 1 : 0;
    }
    return d;
}

bool writeRender (const Render& samples, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    for (const auto s : samples)
        out.writeFloat (s); // little-endian
    return out.getStatus().wasOk();
}

bool readRender (const juce::File& file, Render& samples)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() != (size_t) (2 * numFrames) * sizeof (float))
        return false;
    juce::MemoryInputStream in (data, false);
    samples.resize ((size_t) (2 * numFrames));
    for (auto& s : samples)
        s = in.readFloat();
    return true;
}

juce::String describe (const Difference& d)
{
    std::ostringstream largest;
    largest << std::setprecision (3) << d.largest;
    return juce::String (largest.str()) + " (" + juce::String (d.differing) + " of " + juce::String (2 * numFrames) + " samples differ)";
}

//==============================================================================
int runCheck (const juce::String& pluginPath, const juce::XmlElement& document, const juce::File& referenceFile)
{
    Checks checks;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, pluginPath);
    if (checks.expect (found.size() == 1, "the VST3 describes one plug-in (" + juce::String (found.size()) + ")"))
        checks.expect (found[0]->name == "Braidmix" && found[0]->manufacturerName == "Quorvane"
                           && found[0]->version == "1.3.0" && ! found[0]->isInstrument,
                       "it is Braidmix 1.3.0 by Quorvane, an effect: " + found[0]->name + " "
                           + found[0]->version + " by " + found[0]->manufacturerName);

    juce::String error;
    auto plugin = loadPlugin (pluginPath, error);
    if (! checks.expect (plugin != nullptr, "the plug-in loads" + (error.isEmpty() ? juce::String() : ": " + error)))
    {
        std::cout << checks.passed << " passed, " << checks.failed << " failed" << std::endl;
        return 1;
    }

    // Parameters: the plug-in's 75 in host order with their names; after them the VST3 binding's
    // own (the host bypass switch and, since the plug-in takes MIDI, the MIDI CC proxies).
    const auto expected = expectedParameters();
    const auto& parameters = plugin->getParameters();
    std::cout << "host parameter count: " << parameters.size() << " (" << Braidmix::numParameters
              << " of the plug-in's own, the rest the VST3 binding's)" << std::endl;
    juce::StringArray wrongNames, extras;
    for (size_t i = 0; i < expected.size() && (int) i < parameters.size(); ++i)
        if (parameters[(int) i]->getName (100) != expected[i].name)
            wrongNames.add (parameters[(int) i]->getName (100) + " for " + expected[i].name);
    for (int i = Braidmix::numParameters; i < parameters.size(); ++i)
        if (! parameters[i]->getName (100).startsWith ("MIDI CC "))
            extras.add (parameters[i]->getName (100));
    checks.expect (parameters.size() >= Braidmix::numParameters && wrongNames.isEmpty(),
                   "the 75 parameters come first, named in host order"
                       + (wrongNames.isEmpty() ? juce::String() : ": " + wrongNames.joinIntoString (", ")));
    checks.expect (extras.size() <= 1, "beyond MIDI CC proxies, at most the host bypass switch follows: "
                                           + (extras.isEmpty() ? juce::String ("none") : extras.joinIntoString (", ")));

    // Buses: one stereo input, one stereo output, MIDI in.
    checks.expect (plugin->getBusCount (true) == 1 && plugin->getBusCount (false) == 1
                       && plugin->getChannelLayoutOfBus (true, 0) == juce::AudioChannelSet::stereo()
                       && plugin->getChannelLayoutOfBus (false, 0) == juce::AudioChannelSet::stereo()
                       && plugin->acceptsMidi(),
                   "buses: stereo in, stereo out, MIDI in (" + juce::String (plugin->getTotalNumInputChannels())
                       + " in, " + juce::String (plugin->getTotalNumOutputChannels()) + " out)");

    // The session state reaches every parameter: a locale that read "0.5" as 0 or a document
    // refused would show here first.
    setUpSession (*plugin, document);
    const auto* values = document.getChildByName ("Braidmix");
    juce::StringArray wrongValues;
    for (size_t i = 0; i < expected.size() && values != nullptr; ++i)
    {
        const auto* stored = values->getChildByAttribute ("id", expected[i].id);
        if (stored == nullptr)
        {
            wrongValues.add (expected[i].id + " missing from the session state");
            continue;
        }
        auto target = expected[i].range.convertTo0to1 ((float) stored->getDoubleAttribute ("value"));
        for (const auto& edit : hostEdits)
            if (edit.index == (int) i)
                target = edit.normalised;
        const auto actual = parameters[(int) i]->getValue();
        if (std::abs (actual - target) > 1.0e-6f)
            wrongValues.add (expected[i].id + "=" + juce::String (actual) + " not " + juce::String (target));
    }
    checks.expect (values != nullptr && wrongValues.isEmpty(),
                   "the session state and the host's edits reach all 75 parameters"
                       + (wrongValues.isEmpty() ? juce::String() : ": " + wrongValues.joinIntoString (", ")));

    // The render: the same samples as the Linux build, up to the last bits.
    const auto output = render (*plugin, 120.0);
    double energy = 0.0, change = 0.0;
    bool finite = true;
    {
        Render input ((size_t) (2 * numFrames));
        juce::AudioBuffer<float> buffer (2, blockSize);
        TestSignal signal;
        for (int block = 0; block < numBlocks; ++block)
        {
            signal.fill (buffer);
            for (int c = 0; c < 2; ++c)
                std::copy_n (buffer.getReadPointer (c), blockSize, input.begin() + c * numFrames + block * blockSize);
        }
        for (size_t i = 0; i < output.size(); ++i)
        {
            finite = finite && std::isfinite (output[i]);
            energy += (double) output[i] * output[i];
            change = std::max (change, std::abs ((double) output[i] - input[i]));
        }
    }
    const auto rms = std::sqrt (energy / (double) output.size());
    checks.expect (finite && rms > 0.01 && change > 0.05,
                   "4 s through the session are finite, audible and processed (RMS " + juce::String (rms, 4)
                       + ", largest change from the input " + juce::String (change, 4) + ")");

    Render reference;
    if (checks.expect (readRender (referenceFile, reference), "the Linux render reads from " + referenceFile.getFullPathName()))
    {
        const auto d = compare (output, reference);
        std::cout << "largest difference from the Linux render: " << describe (d) << std::endl;
        checks.expect (d.largest <= renderTolerance,
                       "the render matches Linux within " + juce::String (renderTolerance) + ": " + describe (d));
    }

    // The tempo effects and sequencers follow the host's tempo: the same session at 90 BPM differs.
    auto slower = loadPlugin (pluginPath, error);
    if (checks.expect (slower != nullptr, "a second instance loads"))
    {
        setUpSession (*slower, document);
        const auto d = compare (output, render (*slower, 90.0));
        checks.expect (d.largest > 1.0e-3, "at 90 BPM the session sounds different: " + describe (d));
    }

    // Save and restore: a new instance given the saved state saves the same bytes, holds the same
    // parameter values and plays the same samples.
    juce::MemoryBlock saved, resaved;
    plugin->getStateInformation (saved);
    auto restored = loadPlugin (pluginPath, error);
    if (checks.expect (restored != nullptr, "a third instance loads"))
    {
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        restored->getStateInformation (resaved);
        std::cout << "state round trip: " << saved.getSize() << " bytes saved, " << resaved.getSize()
                  << " bytes after restoring" << std::endl;
        checks.expect (saved.getSize() > 1000 && saved == resaved, "the restored instance saves the same "
                                                                       + juce::String (saved.getSize()) + " bytes");

        int differentValues = 0;
        for (int i = 0; i < Braidmix::numParameters; ++i)
            differentValues += parameters[i]->getValue() != restored->getParameters()[i]->getValue() ? 1 : 0;
        checks.expect (differentValues == 0, "the restored instance holds the same 75 parameter values ("
                                                 + juce::String (differentValues) + " differ)");

        const auto d = compare (output, render (*restored, 120.0));
        checks.expect (d.largest == 0.0, "the restored instance plays the same samples: " + describe (d));
    }

    std::cout << checks.passed << " passed, " << checks.failed << " failed" << std::endl;
    return checks.failed == 0 ? 0 : 1;
}

/** A new instance set up with the session, or nullptr (reported) when it does not load. */
std::unique_ptr<juce::AudioPluginInstance> loadSession (const juce::String& pluginPath, const juce::XmlElement& document)
{
    juce::String error;
    auto plugin = loadPlugin (pluginPath, error);
    if (plugin == nullptr)
    {
        std::cout << "cannot load " << pluginPath << ": " << error << std::endl;
        return nullptr;
    }
    setUpSession (*plugin, document);
    return plugin;
}

int runRender (const juce::String& pluginPath, const juce::XmlElement& document, const juce::File& outputFile)
{
    auto plugin = loadSession (pluginPath, document);
    if (plugin == nullptr)
        return 1;
    if (! writeRender (render (*plugin, 120.0), outputFile))
    {
        std::cout << "cannot write " << outputFile.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << "rendered " << numFrames << " frames to " << outputFile.getFullPathName() << std::endl;
    return 0;
}

//==============================================================================
class EditorWindow final : public juce::DocumentWindow, private juce::Timer
{
public:
    EditorWindow (juce::AudioProcessorEditor& editorToShow, int seconds)
        : DocumentWindow ("Braidmix editor", juce::Colours::black, 0), editor (editorToShow), closeAt (juce::Time::getMillisecondCounter() + (juce::uint32) std::max (3, seconds) * 1000)
    {
#if JUCE_WINDOWS
        setUsingNativeTitleBar (true); // without a window manager (Xvfb) Linux has no native one
#endif
        setContentNonOwned (&editor, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
        startTimer (redrawMs);
    }

    ~EditorWindow() override { clearContentComponent(); }

private:
    static constexpr int redrawMs = 250;
    static constexpr int settleTicks = 8; // 2 s for the editor's timers to fill in its views

    void timerCallback() override
    {
#if JUCE_WINDOWS
        // JUCE draws changes on Windows at the display's vertical blank, which Wine does not report
        // (its IDXGIOutput::WaitForVBlank is a stub): only paints that Windows itself asks for reach
        // the screen. Asking for one of the whole window, the plug-in's included, stands in for it.
        RedrawWindow ((HWND) getWindowHandle(), nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
#endif
        if (++ticks == settleTicks)
            std::cout << "editor shown: " << editor.getWidth() << " x " << editor.getHeight() << std::endl;
        if (juce::Time::getMillisecondCounter() >= closeAt)
            closeButtonPressed();
    }

    void closeButtonPressed() override
    {
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::AudioProcessorEditor& editor;
    const juce::uint32 closeAt;
    int ticks = 0;
};

int runEditor (const juce::String& pluginPath, const juce::XmlElement& document, int seconds)
{
    auto plugin = loadSession (pluginPath, document);
    if (plugin == nullptr)
        return 1;

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cout << "the plug-in made no editor" << std::endl;
        return 1;
    }

    {
        EditorWindow window (*editor, seconds);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    editor.reset();
    return 0;
}

int usage()
{
    std::cout << "usage: braidmix_wine_smoke render <plug-in> <state.xml> <output.f32>\n"
                 "       braidmix_wine_smoke check <plug-in> <state.xml> <reference.f32>\n"
                 "       braidmix_wine_smoke editor <plug-in> <state.xml> <seconds>"
              << std::endl;
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 5)
        return usage();
    const juce::String mode (argv[1]), pluginPath (argv[2]);

    const juce::File stateFile (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    const auto document = juce::parseXML (stateFile);
    if (document == nullptr)
    {
        std::cout << "cannot read the session state " << stateFile.getFullPathName() << std::endl;
        return 1;
    }

    if (mode == "editor")
        return runEditor (pluginPath, *document, juce::String (argv[4]).getIntValue());

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]);
    if (mode == "render")
        return runRender (pluginPath, *document, target);
    if (mode == "check")
        return runCheck (pluginPath, *document, target);
    return usage();
}
