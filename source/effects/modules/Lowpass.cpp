/*
 * Lowpass face of SvfFilterState: each call forwards to the shared filter code, and only
 * performFilter's template argument differs from HighpassState.
 */
#include "Lowpass.h"

namespace Braidmix::dsp
{

LowpassState::LowpassState()
{
    // Gives a default rate until the host resets.
    reset (44100.0, 64);
}

void LowpassState::reset (double newSampleRate, int newVectorSize)
{
    resetFilter (newSampleRate, newVectorSize);
}

int LowpassState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    return performFilter<Output::lowpass> (inputs, outputs, n);
}

double LowpassState::tailSeconds (const TailSettings& s) noexcept
{
    return svfTail (s.x, s.y, s.sampleRate);
}

} // namespace Braidmix::dsp
