#pragma once

#include "dsp/DspState.h"

namespace Braidmix::dsp
{

/**
    VOWEL: a formant filter. Each channel runs through three band-passes (0 dB at their centres)
    tuned to the formants of one of five vowels, picked by X without smoothing; the sum is driven
    into tanh. Y raises the resonance (Q 2 to 10) and the drive (1 to 3) together. No dry signal.
*/
struct VowelState : DspState
{
    /** One band-pass: the last two inputs and the last two outputs. */
    struct Formant
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    static constexpr int numVowels = 5;
    static constexpr int numFormants = 3;

    /** Formant centres in Hz, vowel 1 to 5. */
    static constexpr double formantHz[numVowels][numFormants] = {
        {660.0, 1700.0, 2400.0},
        {530.0, 1850.0, 2500.0},
        {400.0, 2000.0, 2550.0},
        {300.0, 870.0, 2250.0},
        {640.0, 1200.0, 2400.0},
    };

    double smoothedY = 0.0;
    Formant left[numFormants];
    Formant right[numFormants];

    VowelState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The vowel (1 to 5) that an X value selects: X = 0, 0.5 and 1 give vowels 1, 3 and 5. */
    static int vowelFor (double x) noexcept;
};

} // namespace Braidmix::dsp
