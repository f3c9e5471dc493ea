#pragma once

#include "Tail.h"

#include <cmath>

namespace Braidmix::dsp
{

/** First-order DC blocker after the chain; R = 1 − 126 / sampleRate puts the corner near 20 Hz. */
struct DcBlocker
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    float coefficient = 0.0f;

    /** R for a rate: the rate goes through single precision, the division is done in double, R is
        kept as float. */
    static float coefficientFor (double sampleRate) noexcept
    {
        return static_cast<float> (1.0 - 126.0 / static_cast<double> (static_cast<float> (sampleRate)));
    }

    void prepare (double sampleRate) noexcept
    {
        coefficient = coefficientFor (sampleRate);
        clear();
    }

    /** Seconds for the blocker's own decay (R per sample) to take the largest value it can be
        left holding, 2 (a full-scale step just gone), down to the tail floor. */
    static double tailSeconds (double sampleRate) noexcept
    {
        const auto r = static_cast<double> (coefficientFor (sampleRate));
        return r > 0.0 && r < 1.0 ? samplesToSeconds (std::ceil (std::log (tailFloor / 2.0) / std::log (r)), sampleRate) : 0.0;
    }

    /** Forgets the signal, keeping the coefficient. */
    void clear() noexcept
    {
        previousInput = 0.0f;
        previousOutput = 0.0f;
    }

    void process (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto x = samples[i];
            const auto y = coefficient * previousOutput + (x - previousInput);
            previousInput = x;
            previousOutput = y;
            samples[i] = y;
        }
    }
};

} // namespace Braidmix::dsp
