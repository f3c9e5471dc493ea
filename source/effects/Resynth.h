#pragma once

#include "dsp/DspDelay.h"
#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/**
    SPECTRE: eight taps of a long mono delay, tap k sent through two resonators in series on the
    k-th harmonic of a fundamental. X sets the fundamental (MIDI note 36 to 59) and, inversely,
    the resonance and gain; Y spaces the taps 1 ms to 400 ms apart. Both outputs carry the same
    mono signal; there is no dry path.
*/
struct ResynthState : DspState
{
    static constexpr int numHarmonics = 8;

    /** The longest tap: 8 taps × the 50000-sample spacing limit. */
    static constexpr int lineSize = 400000;

    /** A two-pole resonator: the last two inputs and the last two outputs. */
    struct Resonator
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    DspDelay line; // the mono input, sized once at construction
    double smoothedX = 0.0;
    double fundamental = 0.0; // Hz, smoothed
    double spacing = 0.0;     // samples between taps, smoothed
    Resonator first[numHarmonics];
    Resonator second[numHarmonics];

    ResynthState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);
};

} // namespace Braidmix::dsp
