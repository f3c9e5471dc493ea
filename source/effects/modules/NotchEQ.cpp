#include "NotchEQ.h"

#include "effects/dsp/DspMath.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

NotchEQState::NotchEQState()
{
    reset (44100.0, 64);
}

void NotchEQState::reset (double newSampleRate, int newVectorSize)
{
    resetCommon (newSampleRate, newVectorSize);
    left.reset();
    right.reset();
    controls.reset();
    coefficients.forget();
}

void NotchEQState::qAndGainFromY (double Y, double& q, double& gain) noexcept
{
    const auto gainDb = fixNan (std::pow (Y, 0.5)) * 24.0 - 24.0;
    // The band widens (q from 0.9 down to 0.5) as the cut fades out.
    q = peakingQ (fixNan (std::pow (1.0 - Y, 0.5)) * 0.4 + 0.5);
    gain = peakingGainFromDecibels (gainDb);
}

int NotchEQState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    runPeakingEqualiser (left, right, controls, coefficients, inputs, outputs, n, sr,
                         [] (double Y, double& q, double& gain) { qAndGainFromY (Y, q, gain); });
    return error;
}

int NotchEQState::performReference (double* const inputs[4], double* const outputs[2], int n)
{
    if (! beginBlock (inputs, outputs, n))
        return error;

    runPeakingEqualiserReference (left, right, inputs, outputs, n, sr, qAndGainFromY);
    return error;
}

} // namespace Braidmix::dsp
