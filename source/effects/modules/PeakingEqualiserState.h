#pragma once

#include "effects/dsp/DspState.h"
#include "effects/dsp/PeakingBiquad.h"

namespace Braidmix::dsp
{

/** The common shape of PEAK EQ and NOTCH EQ: one peaking biquad per channel, its centre set by X
    and its bandwidth and gain by Y. The two effects differ only in how Y becomes q and gain
    (Curve::qAndGainFromY). */
template <typename Curve>
struct PeakingEqualiserState : DspState
{
    PeakingBiquad left, right;

    // What the controls leave unchanged is not recomputed: the targets of the last X and Y, the
    // resting glides, and the coefficients of the last smoothed values (shared, since both
    // channels' are equal).
    PeakingControls controls;
    Memo<PeakingCoefficients, 3> coefficients;

    PeakingEqualiserState() { reset (44100.0, 64); }

    void reset (double newSampleRate, int newVectorSize)
    {
        resetCommon (newSampleRate, newVectorSize);
        left.reset();
        right.reset();
        controls.reset();
        coefficients.forget();
    }

    int perform (double* const inputs[4], double* const outputs[2], int n)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        runPeakingEqualiser (left, right, controls, coefficients, inputs, outputs, n, sampleRate,
                             [] (double Y, double& q, double& gain) { Curve::qAndGainFromY (Y, q, gain); });
        return error;
    }

    /** The definition of perform(): both channels glide and compute their coefficients on their
        own, every sample; perform() glides once for both and remembers what settled controls
        leave unchanged, and matches this bit for bit. */
    int performReference (double* const inputs[4], double* const outputs[2], int n)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        runPeakingEqualiserReference (left, right, inputs, outputs, n, sampleRate, Curve::qAndGainFromY);
        return error;
    }
};

} // namespace Braidmix::dsp
