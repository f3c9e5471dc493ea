#pragma once

#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/MidShaper.h"

namespace Braidmix::dsp
{

/** The common shape of SATURATE and FOLD: an odd curve on the mono mid signal, its drive set by
    X through a curve and glided, crossfaded with the dry stereo input by the glided Y. The two
    effects differ only in their glide times, drive curve and shaper. */
struct MidShaperState : DspState
{
    double mix = 0.0; // smoothed Y
    double drive = 0.0; // smoothed drive

    // Settled controls cost nothing: the drive curve remembers its last X, and the glides stop
    // stepping once they rest (see slideUntilResting).
    Memo<double> driveTarget;
    double mixResting = notYetComputed, driveResting = notYetComputed;

    // High quality only (performAntialiased): the curve's argument and its antiderivative at the
    // previous sample.
    double previousArgument = 0.0, previousIntegral = 0.0;

protected:
    void resetShaper (double newSampleRate, int newVectorSize)
    {
        resetCommon (newSampleRate, newVectorSize);
        mix = 0.0;
        drive = 0.0;
        driveTarget.forget();
        mixResting = notYetComputed;
        driveResting = notYetComputed;
        previousArgument = 0.0;
        previousIntegral = 0.0;
    }

    /**
        performShaper for High quality, where the module runs at four times the host rate: the curve
        is replaced by its first-order antiderivative form, the mean of the curve over the straight
        line from the previous argument to this one, (F (u) - F (u')) / (u - u'). That average is a
        gentle lowpass on what the curve makes before it is sampled; at four times the rate it takes
        the few harmonics that still reach past twice the host rate (a fold at full drive reaches
        the 35th) another 18 dB or more down where they fold back. It costs one antiderivative and a
        division instead of the curve, and delays the wet part by half a sample of the fast rate.
        Both curves are odd, so curve (drive × mid) is the Standard form's curve (drive × |mid|) × sgn (mid).
    */
    template <typename DriveCurve, typename Shape, typename Integral>
    int performAntialiased (double* const inputs[4], double* const outputs[2], int n, double mixGlideMs,
                            double driveGlideMs, DriveCurve driveCurve, Shape shape, Integral integral)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        const auto mixCoefficient = slideCoefficient (sampleRate, mixGlideMs);
        const auto driveCoefficient = slideCoefficient (sampleRate, driveGlideMs);
        const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

        auto smoothedMix = mix;
        auto smoothedDrive = drive;
        auto target = driveTarget;
        auto restingMix = mixResting;
        auto restingDrive = driveResting;
        auto before = previousArgument;
        auto integralBefore = previousIntegral;

        // Below this step the difference quotient loses more to rounding than the midpoint
        // loses to curvature.
        constexpr double smallestStep = 1.0e-5;

        for (int i = 0; i < n; ++i)
        {
            const auto l = inL[i];
            const auto r = inR[i];

            slideUntilResting (smoothedMix, inY[i], mixCoefficient, restingMix);
            const auto goal = target (inX[i], driveCurve);
            slideUntilResting (smoothedDrive, goal, driveCoefficient, restingDrive);
            const auto u = smoothedDrive * midSignal (l, r);
            const auto integralNow = integral (u);
            const auto step = u - before;
            const auto a = std::fabs (step) > smallestStep ? (integralNow - integralBefore) / step
                                                           : shape (before + step * 0.5);
            before = u;
            integralBefore = integralNow;

            outL[i] = dryWet (l, a, smoothedMix);
            outR[i] = dryWet (r, a, smoothedMix);
        }

        mix = smoothedMix;
        drive = smoothedDrive;
        driveTarget = target;
        mixResting = restingMix;
        driveResting = restingDrive;
        previousArgument = before;
        previousIntegral = integralBefore;
        return error;
    }

    template <typename DriveCurve, typename Shape>
    int performShaper (double* const inputs[4], double* const outputs[2], int n, double mixGlideMs,
                       double driveGlideMs, DriveCurve driveCurve, Shape shape)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        const auto mixCoefficient = slideCoefficient (sampleRate, mixGlideMs);
        const auto driveCoefficient = slideCoefficient (sampleRate, driveGlideMs);

        const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

        // Local copies: the output stores could otherwise alias the state and force it through
        // memory on every sample.
        auto smoothedMix = mix;
        auto smoothedDrive = drive;
        auto target = driveTarget;
        auto restingMix = mixResting;
        auto restingDrive = driveResting;

        for (int i = 0; i < n; ++i)
        {
            const auto l = inL[i];
            const auto r = inR[i];

            slideUntilResting (smoothedMix, inY[i], mixCoefficient, restingMix);
            const auto mid = midSignal (l, r);
            const auto goal = target (inX[i], driveCurve);
            slideUntilResting (smoothedDrive, goal, driveCoefficient, restingDrive);
            const auto a = shapeOdd (mid, smoothedDrive, shape);

            outL[i] = dryWet (l, a, smoothedMix);
            outR[i] = dryWet (r, a, smoothedMix);
        }

        mix = smoothedMix;
        drive = smoothedDrive;
        driveTarget = target;
        mixResting = restingMix;
        driveResting = restingDrive;

        return error;
    }
};

} // namespace Braidmix::dsp
