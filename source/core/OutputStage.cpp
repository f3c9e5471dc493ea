/*
 * Frames the effect chain. takeDryAndApplyInputGain copies the dry signal, delays it to meet the
 * chain's output, and scales the input by a per-sample gain ramp; the chain then runs on the
 * buffer, and mixOutput DC-blocks the result, applies the output ramp and blends dry and wet
 * sample by sample. Each RampStage turns one live parameter into a ramp buffer that is filled once
 * per block and shared by both channels. prepare must run before any block: it sizes the ramp and
 * dry buffers, and n may never exceed that capacity.
 */
#include "OutputStage.h"

#include "ParameterModulation.h"
#include "ParameterTable.h"
#include "effects/dsp/EqualPowerMix.h"

namespace Braidmix
{

namespace
{
    /** Gain of a decibel value, in single precision; -100 dB and below is silence. */
    float decibelsToGain (float dB) noexcept
    {
        // Worked example: 6 dB gives 10^0.3, about 1.995, and 0 dB gives exactly 1.
        return dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f;
    }

    // The host's offset is added to the Dry_Wet percent and clamped to the parameter's 0..100
    // range, then scaled to a 0..1 fraction. For example, 80 % with +30 of modulation clamps to
    // 100 and gives 1.0.
    float mixTarget (const RampStage& mix, const std::atomic<float>* modulation) noexcept
    {
        const auto& spec = globalParameterTable[dryWet];
        return ParameterModulation::apply (mix.value->load(), modulation, spec.minimum, spec.maximum) * 0.01f;
    }
} // namespace

void RampStage::fill (float target, int n, bool clampToUnit) noexcept
{
    // After construction, reset() or startAtTargets(), the block jumps straight to the target and
    // plays it from sample 0. Otherwise the linear glide runs over the length that prepare set.
    if (startAtTarget)
    {
        smoother.setCurrentAndTargetValue (target);
        startAtTarget = false;
    }
    else
    {
        smoother.setTargetValue (target);
    }

    auto* out = ramp.getWritePointer (0);
    for (int i = 0; i < n; ++i)
    {
        const auto v = smoother.getNextValue();
        // The clamp applies only to the mix ramp, so the equal-power mix always gets a fraction
        // within 0..1.
        out[i] = clampToUnit ? juce::jlimit (0.0f, 1.0f, v) : v;
    }
}

OutputStage::OutputStage (const std::atomic<float>* inputGainDb, const std::atomic<float>* outputGainDb,
                          const std::atomic<float>* dryWetPercent, const std::atomic<float>* dryWetModulation)
    : mixModulation (dryWetModulation)
{
    inputStage.value = inputGainDb;
    outputStage.value = outputGainDb;
    mixStage.value = dryWetPercent;
    // Each stage holds 1 here until the first fill jumps it to its real target.
    for (auto* stage : { &inputStage, &outputStage, &mixStage })
        stage->smoother.setCurrentAndTargetValue (1.0f);
}

void OutputStage::prepare (double sampleRate, int capacity, int dryDelaySamples)
{
    for (auto& dc : dcBlockers)
        dc.prepare (sampleRate);

    // For example, at 48000 Hz each glide lasts 2880 samples.
    const auto rampLength = static_cast<int> (std::floor (sampleRate * 0.06)); // the 60 ms glides
    for (auto* stage : { &mixStage, &inputStage, &outputStage })
    {
        stage->smoother.reset (rampLength); // jumps to the target, stops any ramp
        stage->ramp.setSize (1, capacity);
    }

    dryBuffer.setSize (2, capacity);
    for (auto& line : dryDelay)
        line.setDelay (dryDelaySamples); // clears what it held
}

void OutputStage::reset() noexcept
{
    for (auto& dc : dcBlockers)
        dc.clear();
    for (auto& line : dryDelay)
        line.reset();

    for (auto* stage : { &mixStage, &inputStage, &outputStage })
        stage->smoother.setCurrentAndTargetValue (stage->smoother.getTargetValue()); // stops any ramp
    startAtTargets();
}

void OutputStage::startAtTargets() noexcept
{
    // The targets are the ones the block computes (the mix with the host's modulation), so a
    // block after reset() and the first block of a fresh activation play the same samples.
    for (auto* stage : { &mixStage, &inputStage, &outputStage })
        stage->startAtTarget = true;
}

void OutputStage::takeDryAndApplyInputGain (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    // The ramp is filled once per block and applied to every channel, so all channels follow the
    // same gain curve.
    inputStage.fill (decibelsToGain (inputStage.value->load()), n, false);
    for (int c = 0; c < numChannels; ++c)
    {
        // The dry copy is taken before the input gain, so the dry side of the mix ignores
        // Input_Amp. It is delayed in place to line up with the chain.
        dryBuffer.copyFrom (c, 0, buffer, c, 0, n);
        dryDelay[(size_t) c].process (dryBuffer.getWritePointer (c), n);
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), inputStage.ramp.getReadPointer (0), n);
    }
}

void OutputStage::mixOutput (juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    // DC blocking runs per channel, with state for two channels only, so numChannels must not
    // exceed 2.
    for (int c = 0; c < numChannels; ++c)
        dcBlockers[(size_t) c].process (buffer.getWritePointer (c), n);

    outputStage.fill (decibelsToGain (outputStage.value->load()), n, false);
    mixStage.fill (mixTarget (mixStage, mixModulation), n, true);

    const auto* outputRamp = outputStage.ramp.getReadPointer (0);
    const auto* mixRamp = mixStage.ramp.getReadPointer (0);

    for (int c = 0; c < numChannels; ++c)
    {
        auto* wet = buffer.getWritePointer (c);
        const auto* dry = dryBuffer.getReadPointer (c);
        // Only the wet side takes the output gain. At 0 % wet, Output_Amp therefore has no effect.
        juce::FloatVectorOperations::multiply (wet, outputRamp, n);

        for (int i = 0; i < n; ++i)
            wet[i] = dsp::equalPowerMix (dry[i], wet[i], mixRamp[i]);
    }
}

} // namespace Braidmix
