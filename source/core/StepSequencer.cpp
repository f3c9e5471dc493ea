/*
 * Turns a position and tempo into one step value per sample. fill takes them from the host's play
 * head and fillFrom takes them as arguments. Both force a new random draw at position 0 and hand
 * over to render. render maps each sample to a raw step of the grid, then to the played step
 * according to the direction.
 */
#include "StepSequencer.h"

namespace Braidmix
{

StepSequencer::StepSequencer() : rng (juce::Random::getSystemRandom().nextInt64()) {}

juce::int64 StepSequencer::samplesPerStep (double sampleRate, double bpm, int divisions) noexcept
{
    // At 48000 Hz and 120 bpm a whole note is 96000 samples, so 16 divisions give 6000 samples per
    // step. A bpm below 1 counts as 1.
    const auto samplesPerWholeNote = sampleRate * 60.0 / std::max (1.0, bpm) * 4.0;
    // The negated test also refuses NaN, and the 9e18 bound keeps the int64 conversion in range.
    if (! (samplesPerWholeNote >= 0.0 && samplesPerWholeNote < 9.0e18) || divisions <= 0)
        return 0;
    return static_cast<juce::int64> (samplesPerWholeNote) / divisions;
}

void StepSequencer::reset() noexcept
{
    rawStep = 0;
    positionSamples = 0;
    positionBpm = 120.0;
    lastRawStep = -1;
    currentStep = 0;
    lastRandomStep = 0;
}

void StepSequencer::fill (float* out, int n, juce::AudioPlayHead* playHead)
{
    juce::int64 p0 = 0;
    double bpm = 120.0;

    if (playHead != nullptr)
    {
        // The position is kept between blocks; a host that reports nothing leaves it as it was.
        if (const auto position = playHead->getPosition())
        {
            positionSamples = position->getTimeInSamples().orFallback (0);
            positionBpm = position->getBpm().orFallback (120.0);
        }
        p0 = positionSamples;
        bpm = positionBpm;
        // At sample 0 the random direction draws anew, even when the last raw step was also 0.
        if (p0 == 0)
            lastRawStep = -1;
    }
    else
    {
        // Without a play head every block starts at position 0, so each block draws anew.
        lastRawStep = -1;
    }

    render (out, n, p0, bpm);
}

void StepSequencer::fillFrom (float* out, int n, juce::int64 position, double bpm)
{
    if (position == 0)
        lastRawStep = -1;
    render (out, n, position, bpm);
}

void StepSequencer::render (float* out, int n, juce::int64 p0, double bpm)
{
    const auto s = samplesPerStep (sampleRate, bpm, divisions);
    const auto length = static_cast<juce::int64> (steps) * s;
    const auto e = 1.0 / static_cast<double> (std::max<juce::int64> (1, s));

    for (int k = 0; k < n; ++k)
    {
        // With a step of 0 samples (tempo and rate far outside anything real) the sequence
        // holds its current step rather than dividing by zero.
        if (length > 0)
        {
            const auto p = p0 + k;
            // With 6000 samples per step and 16 steps, length is 96000. Sample 100000 then gives
            // local 4000 and raw step 0.
            const auto local = p <= 0 ? juce::int64 { 0 } : p % length;
            const auto raw = static_cast<int> (static_cast<double> (local) * e);
            rawStep = raw;

            if (direction == backward)
            {
                currentStep = steps - 1 - raw;
            }
            else if (direction == random)
            {
                if (raw == lastRawStep)
                    currentStep = lastRandomStep;
                else
                    currentStep = lastRandomStep = rng.nextInt (steps);
            }
            else
            {
                currentStep = raw;
            }
            lastRawStep = raw;
        }

        // The clamp keeps the index inside stepValues whatever steps was set to, and also when a
        // zero-length step holds an old step.
        out[k] = stepValues[(size_t) juce::jlimit (0, numStepsMax - 1, currentStep)];
    }
}

} // namespace Braidmix
