#include "PeakEQ.h"

#include "effects/dsp/DspMath.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

void PeakEQState::qAndGainFromY (double Y, double& q, double& gain) noexcept
{
    // √Y so that the first part of Y's travel already lifts audibly.
    const auto s = fixNan (std::pow (Y, 0.5));
    q = peakingQ (s * 0.499 + 0.5);
    gain = peakingGainFromDecibels (s * 24.0);
}

template struct PeakingEqualiserState<PeakEQState>;

double PeakEQState::tailSeconds (const TailSettings& s) noexcept
{
    double q, gain;
    qAndGainFromY (s.y, q, gain);
    return peakingTail (s.x, q, gain, s.sampleRate);
}

} // namespace Braidmix::dsp
