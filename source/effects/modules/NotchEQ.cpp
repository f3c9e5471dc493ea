/*
 * Maps Y to NOTCH EQ's cut and bandwidth, which the filter template compiled here, the tail
 * estimate and the pad readout share, so all three follow one curve.
 */
#include "NotchEQ.h"

#include "effects/dsp/DspMath.h"
#include "effects/dsp/SvfStep.h"

#include <cmath>

namespace Braidmix::dsp
{

namespace
{
    // sqrt (Y) × 24 − 24: Y = 0 gives −24 dB, Y = 0.25 gives −12 dB, and Y = 1 gives 0 dB.
    double gainDbFor (double y) noexcept { return fixNan (std::pow (y, 0.5)) * 24.0 - 24.0; }
} // namespace

void NotchEQState::qAndGainFromY (double Y, double& q, double& gain) noexcept
{
    const auto gainDb = gainDbFor (Y);
    // The band widens (q from 0.9 down to 0.5) as the cut fades out.
    q = peakingQ (fixNan (std::pow (1.0 - Y, 0.5)) * 0.4 + 0.5);
    gain = peakingGainFromDecibels (gainDb);
}

template struct PeakingEqualiserState<NotchEQState>;

double NotchEQState::tailSeconds (const TailSettings& s) noexcept
{
    double q, gain;
    qAndGainFromY (s.y, q, gain);
    return peakingTail (s.x, q, gain, s.sampleRate);
}

std::string notchEqGainReadout (double y)
{
    return readout::decibels (gainDbFor (y));
}

} // namespace Braidmix::dsp
