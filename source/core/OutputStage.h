#pragma once

#include "ParameterTable.h"
#include "effects/dsp/DcBlocker.h"
#include "effects/dsp/Oversampled.h"
#include "effects/dsp/SampleDelay.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace Braidmix
{

/** One gain stage of the frame around the chain: live parameter, linear 60 ms ramp, ramp buffer. */
struct RampStage
{
    const std::atomic<float>* value = nullptr;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother;
    juce::AudioBuffer<float> ramp;
    /** The next block starts at its target instead of gliding there. */
    bool startAtTarget = true;

    void fill (float target, int n, bool clampToUnit) noexcept;
};

/**
    The frame around the chain: the input gain with the dry signal taken before it, and after the
    chain the DC blocker, the output gain and the equal-power dry/wet mix. The three gains glide
    over 60 ms to their parameters' values. Holds two channels, as the processor's layout does.

    The first block after construction, startAtTargets() or reset() plays at the parameters' values
    from its first sample: a session opens (or a render starts) at its saved levels rather than
    gliding there from 0 dB and fully wet. Later changes glide.
*/
class OutputStage
{
public:
    /** The live values of "Input_Amp", "Output_Amp" and "Dry_Wet", and the host's modulation of
        the mix (all outlive the stage). */
    OutputStage (const std::atomic<float>* inputGainDb, const std::atomic<float>* outputGainDb,
                 const std::atomic<float>* dryWetPercent, const std::atomic<float>* dryWetModulation);

    /** Sizes the buffers for blocks of up to capacity samples, jumps every gain to the target of
        the last block, and delays the dry signal by dryDelaySamples (0, or the chain's delay in High
        quality) so it meets the wet signal in time. */
    void prepare (double sampleRate, int capacity, int dryDelaySamples = 0);

    /** Stops the glides, forgets the DC blockers' signal and starts the next block at the
        parameters' values, without allocating. */
    void reset() noexcept;
    /** The next block starts every gain at its parameter's value instead of gliding there. */
    void startAtTargets() noexcept;

    /** Copies the first numChannels channels as the dry signal, then applies the input gain. */
    void takeDryAndApplyInputGain (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept;
    /** The chain's output through the DC blocker and the output gain, mixed with the dry signal. */
    void mixOutput (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept;

    /** How long the DC blocker rings on after the chain falls silent. */
    static double tailSeconds (double sampleRate) noexcept { return dsp::DcBlocker::tailSeconds (sampleRate); }

private:
    RampStage inputStage, outputStage, mixStage;
    const std::atomic<float>* mixModulation;
    juce::AudioBuffer<float> dryBuffer;
    std::array<dsp::DcBlocker, 2> dcBlockers;
    std::array<dsp::SampleDelay<float, numSlots * dsp::highQualityLatency>, 2> dryDelay;
};

} // namespace Braidmix
