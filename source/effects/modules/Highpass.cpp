/*
 * Highpass face of SvfFilterState: each call forwards to the shared filter code, which picks this
 * output by its template argument.
 */
#include "Highpass.h"

namespace Braidmix::dsp
{

HighpassState::HighpassState()
{
    // Gives a usable rate before the host's own reset.
    reset (44100.0, 64);
}

void HighpassState::reset (double newSampleRate, int newVectorSize)
{
    resetFilter (newSampleRate, newVectorSize);
}

int HighpassState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    return performFilter<Output::highpass> (inputs, outputs, n);
}

double HighpassState::tailSeconds (const TailSettings& s) noexcept
{
    return svfTail (s.x, s.y, s.sampleRate);
}

} // namespace Braidmix::dsp
