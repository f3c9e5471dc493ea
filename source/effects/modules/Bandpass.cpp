/*
 * Routes the shared state-variable filter to its bandpass output and bounds its tail by the
 * settled filter's slowest decay.
 */
#include "Bandpass.h"

namespace Braidmix::dsp
{

BandpassState::BandpassState()
{
    // Starts at 44100 Hz with 64-sample vectors until the host calls reset with its own rate.
    reset (44100.0, 64);
}

void BandpassState::reset (double newSampleRate, int newVectorSize)
{
    resetFilter (newSampleRate, newVectorSize);
}

int BandpassState::perform (double* const inputs[4], double* const outputs[2], int n)
{
    return performFilter<Output::bandpass> (inputs, outputs, n);
}

double BandpassState::tailSeconds (const TailSettings& s) noexcept
{
    return svfTail (s.x, s.y, s.sampleRate);
}

} // namespace Braidmix::dsp
