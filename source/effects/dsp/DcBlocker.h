#pragma once

namespace Braidmix::dsp
{

/** First-order DC blocker after the chain; R = 1 − 126 / sampleRate puts the corner near 20 Hz. */
struct DcBlocker
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
    float coefficient = 0.0f;

    void prepare (double sampleRate) noexcept
    {
        // The rate goes through single precision, the division is done in double, R is stored as float.
        coefficient = static_cast<float> (1.0 - 126.0 / static_cast<double> (static_cast<float> (sampleRate)));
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
