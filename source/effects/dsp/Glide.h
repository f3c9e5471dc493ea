#pragma once

// A glide that stops stepping once it has come to rest: settled controls then cost nothing, and
// the glide gives exactly the doubles the literal smoothing gives. (Remembered results of the
// controls are Memo's business.)

#include "DspMath.h"

#include <limits>

namespace Braidmix::dsp
{

/** The resting target reset() gives a glide: being a NaN it equals no target, so the glide steps
    until it has come to rest. */
inline constexpr double notYetComputed = std::numeric_limits<double>::quiet_NaN();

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
