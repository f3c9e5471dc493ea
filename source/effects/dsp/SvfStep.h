#pragma once

// The resonant state-variable filter behind LPF, HPF, BPF and both stages of SCREAMO: a
// trapezoidal SVF whose band integrator runs through tanh, so loud input and high resonance
// saturate instead of blowing up.

#include "Glide.h"
#include "Memo.h"
#include "DspMath.h"
#include "Tail.h"
#include "AxisReadout.h"

#include <cmath>

namespace Braidmix::dsp
{

/** Highest cutoff or centre frequency the filters accept, in Hz. The 18 kHz ceiling is the
    designed one; 0.45 × the sample rate keeps the frequency clear of Nyquist at low rates,
    where tan() and the peaking biquad would otherwise turn unstable. From 40 kHz up this is
    exactly 18000. */
inline double filterUpperFrequency (double sampleRate) noexcept
{
    const auto nyquistGuard = 0.45 * sampleRate;
    return nyquistGuard < 18000.0 ? nyquistGuard : 18000.0;
}

/** The cutoff target in Hz for an X: 100 + 10900 X², so the sweep spreads evenly by ear. */
inline double svfCutoffTarget (double x) noexcept
{
    return fixNan (std::pow (x, 2.0)) * 10900.0 + 100.0;
}

inline std::string svfCutoffReadout (double x)
{
    return readout::hertz (svfCutoffTarget (x));
}

/** Coefficients of one SVF step; recomputed every sample from the smoothed controls. */
struct SvfCoefficients
{
    double F = 0.0; // clamped cutoff, Hz
    double Q = 0.0; // resonance factor
    double R = 0.0; // damping, 1 / (2Q)
    double g = 0.0; // integrator gain, tan (pi F / sr)
    double a0inv = 0.0; // 1 / (2Rg + 1 + g²)
};

/** Coefficients from a smoothed cutoff w (Hz) and resonance control y (0..1). upper is
    filterUpperFrequency (sampleRate), passed in because it only changes with the rate. */
inline SvfCoefficients svfCoefficients (double w, double y, double sampleRate, double upper) noexcept
{
    SvfCoefficients c;
    c.F = clampControl (w, 60.0, upper);
    const auto r = clampControl (y, 0.0, 1.0);
    // Below about 1607 Hz the first factor falls under 1 and narrows the resonance range.
    c.Q = (clampControl (c.F * 0.00056, 0.0, 0.9) + 0.1) * (std::pow (r, 2.0) * 5.5 + 0.5);
    c.R = c.Q == 0.0 ? 0.0 : 1.0 / (2.0 * c.Q);

    const auto T = 1.0 / sampleRate;
    const auto h = 0.5 * T;
    c.g = std::tan (c.F * twoPi * h) * (2.0 / T) * h;

    const auto denominator = 2.0 * c.R * c.g + 1.0 + c.g * c.g;
    c.a0inv = denominator == 0.0 ? 0.0 : 1.0 / denominator;
    return c;
}

/** What the filters remember so that settled controls cost no library calls: the glide targets of
    the last X and Y, the target each glide rests at (see slideUntilResting) and the coefficients
    of the last smoothed (cutoff, resonance) pair. The glides come to rest and then hold still,
    and tan and pow of an unchanged pair would only give the same doubles again; the sample rate
    is fixed between resets, and reset() forgets everything. */
struct SvfControls
{
    Memo<double> cutoffGoal, resonanceGoal;
    double cutoffResting = notYetComputed, resonanceResting = notYetComputed;
    Memo<SvfCoefficients, 2> coefficients;

    void reset() noexcept
    {
        cutoffResting = resonanceResting = notYetComputed;
        cutoffGoal.forget();
        resonanceGoal.forget();
        coefficients.forget();
    }

    /** One sample's control update: glides cutoff (toward 100 + 10900 X², 120 ms) and resonance
        (toward resonanceCurve (Y)) and returns the coefficients of the smoothed pair. */
    template <typename ResonanceCurve>
    const SvfCoefficients& update (double X,
                                   double Y,
                                   double& cutoff,
                                   double& resonance,
                                   double c120,
                                   double sampleRate,
                                   double upper,
                                   ResonanceCurve resonanceCurve) noexcept
    {
        const auto cutoffTarget = cutoffGoal (X, svfCutoffTarget);
        const auto resonanceTarget = resonanceGoal (Y, resonanceCurve);
        if (cutoffTarget != cutoffResting || resonanceTarget != resonanceResting)
        {
            slideUntilResting (cutoff, cutoffTarget, c120, cutoffResting);
            slideUntilResting (resonance, resonanceTarget, c120, resonanceResting);
            coefficients.update ({ cutoff, resonance },
                                 [&] { return svfCoefficients (cutoff, resonance, sampleRate, upper); });
        }
        return coefficients.value();
    }
};

/** One sample's three outputs. */
struct SvfOutputs
{
    double hp;
    double bp;
    double lp;
};

/** The integrators of one filter. s2 starts at 1.0, so a freshly reset lowpass rings down from
    1 (and a highpass from about -1) even on silence; the integrators are kept without fixDenorm. */
struct SvfStage
{
    double s1 = 0.0;
    double s2 = 1.0;
    double drive = 1.04; // gain into the band saturator; fixed

    void reset() noexcept
    {
        s1 = 0.0;
        s2 = 1.0;
        drive = 1.04;
    }

    SvfOutputs step (double x, const SvfCoefficients& c) noexcept
    {
        SvfOutputs out;
        out.hp = (x - (2.0 * c.R + c.g) * s1 - s2) * c.a0inv;
        out.bp = std::tanh (drive * (s1 + c.g * out.hp));
        s1 = c.g * out.hp + out.bp;
        out.lp = s2 + c.g * out.bp;
        s2 = out.lp + c.g * out.bp;
        return out;
    }
};

/**
    How long a filter with settled controls rings on once its input stops. Near silence tanh is
    the identity, so the step is linear in (s1, s2); its matrix's slowest mode sets the decay, from
    the level the band integrator can hold (2). The band's drive of 1.04 undoes some of the
    damping: at high resonance and low cutoff the filter keeps oscillating by itself, an endless tail.
*/
inline double svfTail (double x, double resonanceControl, double sampleRate) noexcept
{
    const auto c = svfCoefficients (svfCutoffTarget (x), resonanceControl, sampleRate, filterUpperFrequency (sampleRate));
    const auto drive = SvfStage {}.drive;
    // hp = h1 s1 + h2 s2, bp = b1 s1 + b2 s2, then the two integrator updates of step().
    const auto h1 = -(2.0 * c.R + c.g) * c.a0inv, h2 = -c.a0inv;
    const auto b1 = drive * (1.0 + c.g * h1), b2 = drive * c.g * h2;
    return radiusTail (spectralRadius (c.g * h1 + b1, c.g * h2 + b2, 2.0 * c.g * b1, 1.0 + 2.0 * c.g * b2), 2.0, sampleRate);
}

} // namespace Braidmix::dsp
