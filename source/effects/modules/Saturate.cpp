#include "Saturate.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The drive's target for an X, a gain into the shaper. */
    double driveFor (double x) noexcept { return fixNan (std::pow (x, 1.5)) * 19.0 + 1.0; }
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

std::string saturateDriveReadout (double x)
{
    return readout::gainInDecibels (driveFor (x));
}

} // namespace Braidmix::dsp
