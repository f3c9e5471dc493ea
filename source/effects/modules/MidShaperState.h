#pragma once

#include "effects/dsp/Glide.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/DryWet.h"
#include "effects/dsp/DspMath.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/MidShaper.h"
#include "effects/dsp/Oversampled.h"
#include "effects/dsp/SampleDelay.h"

#include <algorithm>
#include <array>
#include <cmath>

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

    // High quality only (performHighQualityShaper): the curve's way to four times the rate and
    // back, the dry signal and the mix delayed to meet what comes back, and the curve's argument
    // and its antiderivative at the previous sample of the fast rate.
    Oversampler<4> curveRate;
    SampleDelay<double, highQualityLatency> leftDelay { highQualityLatency }, rightDelay { highQualityLatency },
        mixDelay { highQualityLatency };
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
        curveRate.reset();
        leftDelay.reset();
        rightDelay.reset();
        mixDelay.reset();
        previousArgument = 0.0;
        previousIntegral = 0.0;
    }

    /**
        performShaper for High quality. Only the curve runs at four times the rate: the glides, the
        mid signal and the drive stay at the host rate, where they change slowly, and the curve's
        argument (drive × mid) goes up, through the curve and down again (Oversampler). The dry
        signal and the mix are delayed by the filters' latency to meet the shaped signal.

        At four times the rate the curve takes its first-order antiderivative form, the mean of the
        curve over the straight line from the previous argument to this one, (F (u) - F (u')) / (u - u').
        That average is a gentle lowpass on what the curve makes before it is sampled: it takes the
        few harmonics that still reach past twice the host rate (a fold at full drive reaches the
        35th) further down where they fold back: at full drive and 44.1 kHz it takes SATURATE's worst
        inharmonic tone from -55 to -79 dB under the 5 kHz test tone, FOLD's from -62 to -70 dB,
        for one antiderivative and a division in place of the curve. It delays the shaped signal by half a sample of the fast rate, an
        eighth of a host sample, which is left as it is. Both curves are odd, so curve (drive × mid)
        is the Standard form's curve (drive × |mid|) × sgn (mid).
    */
    template <typename DriveCurve, typename Shape, typename Integral>
    int performHighQualityShaper (double* const inputs[4], double* const outputs[2], int n, double mixGlideMs,
                                  double driveGlideMs, DriveCurve driveCurve, Shape shape, Integral integral)
    {
        if (! beginBlock (inputs, outputs, n))
            return error;

        const auto mixCoefficient = slideCoefficient (sampleRate, mixGlideMs);
        const auto driveCoefficient = slideCoefficient (sampleRate, driveGlideMs);
        const auto [inL, inR, inX, inY, outL, outR] = StereoBlock::of (inputs, outputs);

        // Below this step the difference quotient loses more to rounding than the midpoint
        // loses to curvature.
        constexpr double smallestStep = 1.0e-5;
        constexpr int run = oversampling::run;
        std::array<double, (size_t) run> argument, shaped, dryLeft, dryRight, mixes;
        std::array<double, (size_t) (4 * run)> fast;

        for (int start = 0; start < n; start += run)
        {
            const auto count = std::min (run, n - start);
            for (int j = 0; j < count; ++j)
            {
                const auto i = start + j;
                slideUntilResting (mix, inY[i], mixCoefficient, mixResting);
                const auto goal = driveTarget (inX[i], driveCurve);
                slideUntilResting (drive, goal, driveCoefficient, driveResting);
                argument[(size_t) j] = drive * midSignal (inL[i], inR[i]);
                dryLeft[(size_t) j] = inL[i];
                dryRight[(size_t) j] = inR[i];
                mixes[(size_t) j] = mix;
            }

            curveRate.up (argument.data(), fast.data(), count);
            auto before = previousArgument;
            auto integralBefore = previousIntegral;
            for (int k = 0; k < 4 * count; ++k)
            {
                const auto u = fast[(size_t) k];
                const auto integralNow = integral (u);
                const auto step = u - before;
                fast[(size_t) k] = std::fabs (step) > smallestStep ? (integralNow - integralBefore) / step
                                                                   : shape (before + step * 0.5);
                before = u;
                integralBefore = integralNow;
            }
            previousArgument = before;
            previousIntegral = integralBefore;
            curveRate.down (fast.data(), shaped.data(), count);

            leftDelay.process (dryLeft.data(), count);
            rightDelay.process (dryRight.data(), count);
            mixDelay.process (mixes.data(), count);
            for (int j = 0; j < count; ++j)
            {
                const auto a = shaped[(size_t) j];
                outL[start + j] = dryWet (dryLeft[(size_t) j], a, mixes[(size_t) j]);
                outR[start + j] = dryWet (dryRight[(size_t) j], a, mixes[(size_t) j]);
            }
        }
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
