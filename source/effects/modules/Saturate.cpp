#include "Saturate.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The drive's target for an X, a gain into the shaper. */
    double driveFor (double x) noexcept { return fixNan (std::pow (x, 1.5)) * 19.0 + 1.0; }

    /** log (cosh (u)), tanh's antiderivative, in a form that neither overflows nor cancels. */
    double logCosh (double u) noexcept
    {
        const auto m = std::fabs (u);
        return m + std::log1p (std::exp (-2.0 * m)) - 0.6931471805599453;
    }
} // namespace

SaturateState::SaturateState()
{
    reset (44100.0, 64);
}

void SaturateState::reset (double newSampleRate, int newVectorSize)
{
    resetShaper (newSampleRate, newVectorSize);
}

int SaturateState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    return performShaper (
        inputs, outputs, n, 30.0, 30.0, [] (double x) { return driveFor (x); },
        [] (double v) { return std::tanh (v); });
}

int SaturateState::performHighQuality (double* const inputs[4], double* const outputs[2], int n)
{
    return performHighQualityShaper (
        inputs, outputs, n, 30.0, 30.0, [] (double x) { return driveFor (x); }, [] (double v) { return std::tanh (v); },
        [] (double u) { return logCosh (u); });
}

std::string saturateDriveReadout (double x)
{
    return readout::gainInDecibels (driveFor (x));
}

} // namespace Braidmix::dsp
