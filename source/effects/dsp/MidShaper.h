#pragma once

#include <cmath>

namespace Braidmix::dsp
{

/** The mono mid of a stereo pair, written as L + (R − L) × 0.5 rather than (L + R) × 0.5:
    the rounding differs and the output has to match sample for sample. */
inline double midSignal (double left, double right) noexcept
{
    return left + (right - left) * 0.5;
}

/** 1, −1 or 0. */
inline double signOf (double v) noexcept
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

/** An odd waveshaper built from a curve on the magnitude: curve (drive × |v|) × sgn (v).
    Shaping the magnitude keeps the result exactly antisymmetric. */
template <typename Curve>
inline double shapeOdd (double v, double drive, Curve curve) noexcept
{
    return curve (drive * std::fabs (v)) * signOf (v);
}

} // namespace Braidmix::dsp
