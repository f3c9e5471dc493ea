#include "Transient.h"

#include "effects/dsp/DspMath.h"

#include <cmath>
#include <cstdint>

namespace Braidmix::dsp
{

namespace
{
    /** The gain window's length in milliseconds for an X: 20 to 250 ms. */
    double windowMsFor (double x) noexcept
    {
        return 230.0 * fixNan (std::pow (x, 1.5)) + 20.0;
    }

    /** The gain window's length in samples for an X at a rate. */
    double windowLengthFor (double x, double sampleRate) noexcept
    {
        return sampleRate * 0.001 * windowMsFor (x);
    }

    /** The onset threshold in decibels for a Y: -6 dB at 0 down to -34 dB at 1. */
    double thresholdDbFor (double y) noexcept
    {
        return 28.0 * fixNan (std::pow (1.0 - y, 2.0)) - 34.0;
    }

    /** The rise that counts as an onset, for a Y. */
    double thresholdFor (double y) noexcept
    {
        const auto thresholdDb = thresholdDbFor (y);
        return fixNan (std::pow (10.0, thresholdDb * 0.05));
    }
} // namespace

TransientState::TransientState()
{
    reset (44100.0, 64);
}

void TransientState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    previousFlag = 0;
    previousEnvelope = 0.0;
    counter = 0.0;
    envelope = 0.0;
    stage = idle;

    windowLength.forget();
    threshold.forget();
}

int TransientState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    // 250 ms release: slow enough that only the attack of a note counts as a rise.
    const auto releaseSamples = sampleRate * 0.001 * 250.0;
    const auto release = 1.0 / (releaseSamples > 1.0 ? releaseSamples : 1.0);

    const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

    for (int i = 0; i < n; ++i)
    {
        const auto left = inL[i];
        const auto right = inR[i];
        const auto x = inX[i];
        const auto y = inY[i];

        const auto mono = left + 0.5 * (right - left);
        const auto level = std::fabs (mono);

        const auto windowSamples = windowLength.get ({ x, sampleRate }, [&] { return windowLengthFor (x, sampleRate); });
        const auto thresholdLevel = threshold (y, thresholdFor);

        if (level > envelope)
            envelope = fixDenorm (level);
        else
            envelope = fixDenorm (envelope + (level - envelope) * release);

        const auto rise = envelope - previousEnvelope;
        previousEnvelope = envelope;

        const int flag = rise > thresholdLevel ? 1 : 0;
        const bool trigger = flag == 1 && previousFlag == 0;
        previousFlag = flag;

        auto gain = 0.0;

        if (trigger)
        {
            stage = triggered;
            counter = 0.0;
        }

        if (stage == triggered)
        {
            // The onset sample itself stays silent; the window opens on the next one.
            gain = 0.0;
            stage = decaying;
            counter = 0.0;
        }
        else if (stage == decaying)
        {
            const auto fall = 1.0 - counter / windowSamples;
            gain = fall * fall;
            counter = counter + 1.0;
            if (counter >= windowSamples)
            {
                stage = idle;
                counter = 0.0;
            }
        }

        outL[i] = gain * left;
        outR[i] = gain * right;
    }

    return error;
}

std::string transientWindowReadout (double x)
{
    return readout::milliseconds (windowMsFor (x));
}

std::string transientThresholdReadout (double y)
{
    return readout::decibels (thresholdDbFor (y));
}

} // namespace Braidmix::dsp
