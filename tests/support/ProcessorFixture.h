#pragma once

#include "core/BraidmixAudioProcessor.h"

#include <gtest/gtest.h>

namespace Braidmix
{
/** What only the processor itself sets: the playing steps, which the audio thread publishes (editor
    tests put a sequence at a step without running audio), a program change the audio thread defers
    to the editor, the prepared sample rate, and the preferences file (a test takes it away). */
struct ProcessorTestAccess
{
    static CurrentSteps& currentSteps (BraidmixAudioProcessor& p, Axis axis) noexcept
    {
        return p.session.playingSteps[axis];
    }

    /** The rate the processor prepares at again after a preset load. */
    static double preparedSampleRate (const BraidmixAudioProcessor& p) noexcept { return p.currentSampleRate; }

    static void deferProgramChange (BraidmixAudioProcessor& p, int program) noexcept { p.session.deferProgram (program); }

    static void dropPreferences (BraidmixAudioProcessor& p) noexcept { p.propertiesFile.reset(); }

    static EffectChain& chain (BraidmixAudioProcessor& p) noexcept { return *p.chain; }

    /** What a preset, the host or a reset raises when it replaces the step rows or view modes. */
    static void markSequenceDataChanged (BraidmixAudioProcessor& p) noexcept { p.session.markSequenceDataChanged(); }
    static void markViewModesChanged (BraidmixAudioProcessor& p) noexcept { p.session.markViewModesChanged(); }

    static int pendingProgramNumber (const BraidmixAudioProcessor& p) noexcept
    {
        return p.session.pendingProgramNumber();
    }
    /** The MIDI preset folder's files as last scanned, in program order. */
    static const juce::StringArray& midiPresetNames (const BraidmixAudioProcessor& p) noexcept
    {
        return p.session.midiPresetNames();
    }
    /** What the bank's timer does: reads the MIDI preset folder's changes now. */
    static void rescanMidiPresets (BraidmixAudioProcessor& p) { p.session.rescanMidiPresets(); }
};
} // namespace Braidmix

namespace braidmix_test
{

/** A play head at a fixed position and tempo, as a host reports it. */
class FakePlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (true);
        return info;
    }

    double bpm = 120.0;
    juce::int64 timeInSamples = 0;
};

/** Sets a parameter by ID in its own units, as an automation lane would. */
inline void setParameter (Braidmix::BraidmixAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameterState().getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** A stereo buffer filled by a function of (channel, sample). */
template <typename Fn>
juce::AudioBuffer<float> makeBuffer (int n, Fn&& fn)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, fn (c, i));
    return b;
}

} // namespace braidmix_test
