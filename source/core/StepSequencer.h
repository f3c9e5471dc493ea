#pragma once

#include "ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace Braidmix
{

/**
    One tempo-locked step sequence of a slot (X or Y). The position is computed from the host's
    sample position and tempo on every block: the grid is anchored at the host's sample 0 and no
    running clock is kept, so jumps, loops and tempo changes take effect at once.
*/
class StepSequencer
{
public:
    enum Direction
    {
        forward = 0,
        backward = 1,
        random = 2
    };

    StepSequencer();

    /** Writes n control values for the block starting at the host's current position. */
    void fill (float* out, int n, juce::AudioPlayHead* playHead);

    /** Writes n control values for the positions from `position` on of a grid that starts at a
        note's restart (position 0, which also draws anew in the random direction), at the given
        tempo. The host's position is not read. */
    void fillFrom (float* out, int n, juce::int64 position, double bpm);

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** Forgets where the sequence was: the position, tempo and step kept from the last block, as
        in a new sequencer. Settings and step values stay. */
    void reset() noexcept;
    void setDivisions (int newDivisions) noexcept { divisions = newDivisions; }
    void setSteps (int newSteps) noexcept { steps = newSteps; }
    void setDirection (int newDirection) noexcept { direction = newDirection; }

    /** Step values for the next block; each is clamped to 0..1 (the stored row keeps its value). */
    void setStepValue (int step, float value) noexcept { stepValues[(size_t) step] = juce::jlimit (0.0f, 1.0f, value); }

    int getCurrentStep() const noexcept { return currentStep; }
    int getRawStep() const noexcept { return rawStep; }

    /** Samples per step for the given rate, tempo and sequence settings (0 when the tempo is absurd). */
    static juce::int64 samplesPerStep (double sampleRate, double bpm, int divisions) noexcept;

    /** For tests: a reproducible random direction. */
    void setRandomSeed (juce::int64 seed) noexcept { rng.setSeed (seed); }

private:
    /** The steps of positions p0 to p0 + n - 1 of the grid, at the given tempo. */
    void render (float* out, int n, juce::int64 p0, double bpm);

    int divisions = 16;
    int steps = numStepsMax;
    int rawStep = 0;
    int direction = forward;
    double sampleRate = 44100.0;
    juce::int64 positionSamples = 0;
    double positionBpm = 120.0;
    std::array<float, numStepsMax> stepValues {};
    int lastRawStep = -1;
    int currentStep = 0;
    int lastRandomStep = 0;
    juce::Random rng;
};

} // namespace Braidmix
