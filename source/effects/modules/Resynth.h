#pragma once

#include "effects/dsp/DspDelay.h"
#include "effects/dsp/DspState.h"
#include "effects/dsp/EffectDescriptor.h"
#include "effects/dsp/Memo.h"
#include "effects/dsp/Tail.h"

namespace Braidmix::dsp
{

/** The pad readouts in the effect's own units, from the same curves as its DSP. */
std::string spectreFundamentalReadout (double control);
std::string spectreSpacingReadout (double control);

/**
    SPECTRE: eight taps of a long mono delay, tap k sent through two resonators in series on the
    k-th harmonic of a fundamental. X sets the fundamental (MIDI note 36 to 59) and, inversely,
    the resonance and gain; Y spaces the taps 1 ms to 400 ms apart. Both outputs carry the same
    mono signal; there is no dry path.
*/
struct ResynthState : DspState
{
    static constexpr EffectDescriptor descriptor {
        "SPECTRE",
        followsTempo,
        "fundamental (notes 36 to 59), with less resonance and gain as it rises",
        "spacing of the taps, 1 ms to 400 ms",
        "PITCH",
        "SPACING",
        spectreFundamentalReadout,
        spectreSpacingReadout,
        "A weird frequency mangler.\nThe X axis controls the fundamental frequency while the Y axis controls "
        "the delay times.",
        5,
        3,
    };

    /** How long the effect sounds on once its input stops, in seconds (see dsp/Tail.h). */
    static double tailSeconds (const TailSettings& settings) noexcept;

    static constexpr int numHarmonics = 8;

    /** The longest tap: 8 taps × the 50000-sample spacing limit. */
    static constexpr int lineSize = 400000;

    /** A bank of two-pole resonators, one per harmonic: the last two inputs and outputs of each,
        kept side by side so the eight independent updates run as vectors.

        Harmonic k (k = 1 .. 8) of the fundamental f, at the sample rate fs with resonance Q:

            w = 2π / fs                        (twoPi / sampleRate: radians per sample per Hz)
            r = exp (-(k f / Q) w)             pole radius: the bandwidth is k f / Q
            c = cos (k f w)                    pole angle: the centre is k f

            y[n] = 2 r c y[n-1] - r² y[n-2] + (1 - r) (x[n] - r x[n-2])

            H(z) = (1 - r) (1 - r z^-2) / (1 - 2 r c z^-1 + r² z^-2)

        Two poles at r e^(±i k f w) ring at the harmonic; the zeros at ±√r keep DC and Nyquist
        down, and the factor (1 - r) scales the peak down as the poles close in. Each tap runs through
        two of these in series (the banks first and second). */
    struct ResonatorBank
    {
        double x1[numHarmonics] {}, x2[numHarmonics] {}, y1[numHarmonics] {}, y2[numHarmonics] {};
    };

    /** What the smoothed X sets. */
    struct FromSmoothedX
    {
        double resonance = 0.0, gain = 0.0;
    };

    /** The resonators' coefficients for a fundamental, resonance and 2π / rate. */
    struct Coefficients
    {
        double twoRC[numHarmonics] {}; // 2 r c, r and c of harmonic k
        double rSquared[numHarmonics] {}; // r r
        double oneMinusR[numHarmonics] {}; // 1 - r
        double r[numHarmonics] {};
    };

    DspDelay line { lineSize }; // the mono input, sized once at construction
    double smoothedX = 0.0;
    double fundamental = 0.0; // Hz, smoothed
    double spacing = 0.0; // samples between taps, smoothed
    // The targets the three glides rest at (a NaN while they move), see slideUntilResting.
    double smoothedXRest = 0.0;
    double fundamentalRest = 0.0;
    double spacingRest = 0.0;
    ResonatorBank first;
    ResonatorBank second;
    // Values that follow only from the controls, kept for the inputs they were computed from so
    // they are recomputed only on the samples where those inputs change.
    Memo<FromSmoothedX> fromSmoothedX;
    Memo<double> fundamentalTarget; // from the raw X
    Memo<double> spacingShape; // from the raw Y
    Memo<Coefficients, 3> coefficients;

    ResynthState();

    void reset (double newSampleRate, int newVectorSize);
    int perform (double* const inputs[4], double* const outputs[2], int n);

    /** The definition of perform(): the plain in-order loop, one harmonic at a time, which the
        chunked and vectorised perform() matches bit for bit (see dsp/Chunks.h). */
    int performReference (double* const inputs[4], double* const outputs[2], int n);

private:
    /** Whether the chunk's taps all read at fixed delays with fixed fractions, in runs that do not
        wrap round the ring (see perform); if so fills each tap's first slot and fraction. */
    bool fixedTapsFor (const double* intervals, int count, DspDelay::LinearRun* runs) const noexcept;
};

} // namespace Braidmix::dsp
