#pragma once

#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

#include <cmath>

namespace Braidmix::dsp
{

/** The pad readout in the effect's own units, from the same curves as its DSP. */
std::string phasedFeedbackReadout (double control);

/**
    Phase shifter: six first-order allpass stages per channel, summed half and half with the dry
    signal, with the last stage's output fed back through tanh. There is no LFO: X places the
    notches (allpass coefficient 0.88 to 0.98) and the sweep comes from moving X; Y sets the
    feedback (0 to 0.97). Both glide over 60 ms.
*/
struct PhasedState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "PHASED",
        followsTempo,
        "notch positions (allpass coefficient 0.88 to 0.98)",
        "feedback, 0 to 0.97",
        "FREQUENCY",
        "FEEDBACK",
        readout::plain,
        phasedFeedbackReadout,
        "A phase shifter.\nThe X axis controls the frequency while the Y axis controls the feedback.",
        3,
        1,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    PhasedState();

    void reset (double sampleRate, int vectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    static constexpr int numStages = 6;

    /** One channel's allpass chain: the stages' internal values and last sample's chain output. */
    struct Channel
    {
        double w[numStages] {};
        double feedback = 0.0;

        void clear() noexcept;

        /** One sample through the chain; the mix with the dry input is half and half. */
        double process (double x, double a, double f) noexcept
        {
            // Each stage is (z^-1 - a) / (1 - a z^-1) in direct form II: w is the stage's internal value.
            const auto w1 = x + f * std::tanh (feedback) + a * w[0];
            auto y = w[0] - a * w1;
            w[0] = fixDenorm (w1);

            for (int k = 1; k < numStages; ++k)
            {
                const auto wk = y + a * w[k];
                y = w[k] - a * wk;
                w[k] = fixDenorm (wk);
            }

            feedback = fixDenorm (y);
            return dryWet (x, y, 0.5);
        }
    };

    double smoothedX = 0.0;
    double smoothedY = 0.0;
    Memo<double> yTarget; // the target the raw Y of the last sample gives the smoothed Y
    // The algorithm's sample rate is the record's `sampleRate`.
    Channel right;
    Channel left;
};

} // namespace Braidmix::dsp
