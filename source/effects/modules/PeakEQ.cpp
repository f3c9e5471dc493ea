/*
 * Maps Y to the peaking filter's q and linear gain through a single square-root shape. The tail
 * estimate and the boost readout reuse that same mapping, so what the pad shows always matches
 * what the DSP does.
 */
#include "PeakEQ.h"

#include "effects/dsp/DspMath.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    /** √Y, so that the first part of Y's travel already lifts audibly. */
    double shapeFor (double y) noexcept { return fixNan (std::pow (y, 0.5)); }
    double boostDbFor (double shape) noexcept { return shape * 24.0; }
} // namespace

void PeakEQState::qAndGainFromY (double Y, double& q, double& gain) noexcept
{
    const auto s = shapeFor (Y);
    // For example, Y = 0.25 gives s = 0.5, so peakingQ receives 0.7495 and the boost is 12 dB. The
    // argument runs from 0.5 at Y = 0 to 0.999 at Y = 1.
    q = peakingQ (s * 0.499 + 0.5);
    gain = peakingGainFromDecibels (boostDbFor (s));
}

template struct PeakingEqualiserState<PeakEQState>;

double PeakEQState::tailSeconds (const TailSettings& s) noexcept
{
    double q, gain;
    qAndGainFromY (s.y, q, gain);
    return peakingTail (s.x, q, gain, s.sampleRate);
}

std::string peakEqBoostReadout (double y)
{
    return readout::decibels (boostDbFor (shapeFor (y)));
}

} // namespace Braidmix::dsp
