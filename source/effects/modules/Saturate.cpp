#include "Saturate.h"

#include <cmath>

namespace Braidmix::dsp
{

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
        inputs, outputs, n, 30.0, 30.0, [] (double x) { return fixNan (std::pow (x, 1.5)) * 19.0 + 1.0; },
        [] (double v) { return std::tanh (v); });
}

} // namespace Braidmix::dsp
