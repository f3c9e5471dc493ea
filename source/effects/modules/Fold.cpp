#include "Fold.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** The drive's target for an X, a gain into the shaper. */
    double driveFor (double x) noexcept { return fixNan (std::pow (x, 2.0)) * 39.0 + 1.0; }
} // namespace

FoldState::FoldState()
{
    reset (44100.0, 64);
}

void FoldState::reset (double newSampleRate, int newVectorSize)
{
    resetShaper (newSampleRate, newVectorSize);
}

int FoldState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    // The drive glides twice as slowly as the mix so sweeping X does not zipper the folds.
    return performShaper (
        inputs, outputs, n, 60.0, 120.0, [] (double x) { return driveFor (x); },
        [] (double v) { return std::sin (v); });
}

int FoldState::performHighQuality (double* const inputs[4], double* const outputs[2], int n)
{
    return performHighQualityShaper (
        inputs, outputs, n, 60.0, 120.0, [] (double x) { return driveFor (x); }, [] (double v) { return std::sin (v); },
        [] (double u) { return -std::cos (u); });
}

std::string foldDriveReadout (double x)
{
    return readout::gainInDecibels (driveFor (x));
}

} // namespace Braidmix::dsp
