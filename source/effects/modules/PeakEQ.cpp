#include "PeakEQ.h"

#include "effects/dsp/DspMath.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

PeakEQState::PeakEQState()
{
    reset (44100.0, 64);
}

void PeakEQState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    left.reset();
    right.reset();
    controls.reset();
    coefficients.forget();
}

void PeakEQState::qAndGainFromY (double Y, double& q, double& gain) noexcept
{
    // √Y so that the first part of Y's travel already lifts audibly.
    const auto s = fixNan (std::pow (Y, 0.5));
    q = peakingQ (s * 0.499 + 0.5);
    gain = peakingGainFromDecibels (s * 24.0);
}

int PeakEQState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    runPeakingEqualiser (left, right, controls, coefficients, inputs, outputs, n, sr,
                         [] (double Y, double& q, double& gain) { qAndGainFromY (Y, q, gain); });
    return error;
}

int PeakEQState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    runPeakingEqualiserReference (left, right, inputs, outputs, n, sr, qAndGainFromY);
    return error;
}

} // namespace Braidmix::dsp
