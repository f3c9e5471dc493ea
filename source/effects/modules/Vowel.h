#pragma once

#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/**
    VOWEL: a formant filter. Each channel runs through three band-passes (0 dB at their centres)
    tuned to the formants of one of five vowels, picked by X without smoothing; the sum is driven
    into tanh. Y raises the resonance (Q 2 to 10) and the drive (1 to 3) together. No dry signal.
*/
struct VowelState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "VOWEL",
        followsTempo,
        "the vowel, one of five",
        "resonance (Q 2 to 10) and drive (1 to 3) together",
        "VOWEL",
        "RESONANCE",
        readout::plain,
        readout::plain,
        "A formant filter.\nThe X axis sets the vowel while the Y axis controls the bandwidth.",
        3,
        3,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    /** One band-pass on both channels (index 0 left, 1 right): the last two inputs and the last
        two outputs. The channels sit side by side so both run as one two-lane vector. */
    struct Formant
    {
        double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
    };

    static constexpr int numVowels = 5;
    static constexpr int numFormants = 3;

    /** Formant centres in Hz, vowel 1 to 5. */
    static constexpr double formantHz[numVowels][numFormants] = {
        { 660.0, 1700.0, 2400.0 },
        { 530.0, 1850.0, 2500.0 },
        { 400.0, 2000.0, 2550.0 },
        { 300.0, 870.0, 2250.0 },
        { 640.0, 1200.0, 2400.0 },
    };

    /** A band-pass's coefficients, grouped as its equation groups them: a alpha, 2 a cos w and
        a (1 - alpha). */
    struct Coefficients
    {
        double aAlpha, twoACos, aOneMinusAlpha;
    };

    /** What the smoothed Y sets. */
    struct FromSmoothedY
    {
        double resonance = 0.0, drive = 0.0;
    };

    /** The sine and cosine of each formant's angle for a vowel at a rate. */
    struct Angles
    {
        double sinW[numFormants] {}, cosW[numFormants] {};
    };

    struct FormantCoefficients
    {
        Coefficients formant[numFormants] {};
    };

    double smoothedY = 0.0;
    Formant formants[numFormants];
    // Values that follow only from the controls, kept for the inputs they came from so they are
    // recomputed only on the samples where those inputs change.
    Memo<FromSmoothedY> fromSmoothedY;
    Memo<double> vowel; // the vowel (1 to 5) the raw X selects
    Memo<Angles, 2> angles; // for the vowel and the rate
    Memo<FormantCoefficients, 3> coefficients; // for the vowel, the rate and the resonance

    VowelState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): the plain in-order loop, one channel and one band-pass at a
        time, which the vectorised perform() matches bit for bit (see dsp/Chunks.h). */
    int performReference (double* const inputs[4], double* const outputs[2], int n);

    /** The vowel (1 to 5) that an X value selects: X = 0, 0.5 and 1 give vowels 1, 3 and 5. */
    static int vowelFor (double x) noexcept;
};

} // namespace Braidmix::dsp
