#pragma once

// The two ways the modules avoid recomputing what the controls have not changed: a remembered
// control curve, and a glide that stops stepping once it has come to rest. Both give exactly the
// doubles the literal computation gives.

#include "DspMath.h"

#include <limits>

namespace Braidmix::dsp
{

/** The value reset() gives a "last input" so that the first sample always computes. Being a
    NaN it never compares equal, so a NaN input also recomputes on every sample. */
inline constexpr double notYetComputed = std::numeric_limits<double>::quiet_NaN();

/** The last result of a pure function of one control value (pow of X, a pitch, a gain), kept
    so that the library call runs only on samples where its input differs from the previous
    one. The result is the very same double the call would have returned. */
struct ControlMemo
{
    double input = notYetComputed;
    double output = 0.0;

    void reset() noexcept { input = notYetComputed; }

    template <typename Function> double operator() (double x, Function function) noexcept
    {
        if (x != input)
        {
            output = function (x);
            input = x;
        }
        return output;
    }
};

/** One smoothing step (slide) of y toward target with coefficient c, skipped once the glide has
    come to rest. A glide rests when a step leaves y exactly as it was: from then on every step
    with the same target and coefficient would leave it there too, so the step need not run.
    restingTarget holds the target y rests at, or a NaN while it moves; reset() must set it back
    to notYetComputed (the coefficient only changes with the sample rate, i.e. on a reset). */
inline void slideUntilResting (double& y, double target, double c, double& restingTarget) noexcept
{
    if (target == restingTarget)
        return;
    const auto before = y;
    slide (y, target, c);
    restingTarget = y == before ? target : notYetComputed;
}

} // namespace Braidmix::dsp
