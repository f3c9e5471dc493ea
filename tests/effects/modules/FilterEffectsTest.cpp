#include "effects/modules/Bandpass.h"
#include "effects/modules/Highpass.h"
#include "effects/modules/Lowpass.h"
#include "effects/modules/NotchEQ.h"
#include "effects/modules/PeakEQ.h"
#include "effects/modules/Screamo.h"
#include "effects/dsp/SvfStep.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

using namespace Braidmix::dsp;
using namespace braidmix_test;

namespace
{

constexpr double pi = 3.141592653589793;

/** Input and output channels of one run; X and Y are per sample like the slot's control buffer. */
struct Signals
{
    std::vector<double> l, r, x, y, outL, outR;

    explicit Signals (size_t n)
        : l (n), r (n), x (n), y (n), outL (n), outR (n)
    {
    }

    size_t size() const { return l.size(); }

    void fillControls (double X, double Y)
    {
        std::fill (x.begin(), x.end(), X);
        std::fill (y.begin(), y.end(), Y);
    }

    void fillSine (double hz, double amplitude, double sampleRate)
    {
        for (size_t i = 0; i < size(); ++i)
            l[i] = r[i] = amplitude * std::sin (2.0 * pi * hz * (double) i / sampleRate);
    }

    void fillNoise (unsigned seed)
    {
        NoiseSource noise (seed);
        for (size_t i = 0; i < size(); ++i)
        {
            l[i] = noise.next (1.0);
            r[i] = noise.next (1.0);
        }
    }
};

/** Runs the whole signal through the rig in host-sized blocks and keeps the outputs in s. */
template <typename State>
void run (State& state, Signals& s, int block = 64)
{
    auto out = render (state, s.l, s.r, s.x, s.y, block);
    s.outL = std::move (out.l);
    s.outR = std::move (out.r);
}

/** Runs a state with steady controls for a while, so every glide has settled. */
template <typename State>
std::unique_ptr<State> settled (double sampleRate, double X, double Y, double seconds)
{
    auto state = std::make_unique<State>();
    state->reset (sampleRate, 64);
    Signals s ((size_t) (sampleRate * seconds));
    s.fillControls (X, Y);
    run (*state, s);
    return state;
}

/** Amplitude of a quiet sine at hz after the filter has settled: the peak of the last half second. */
template <typename State>
double sineGain (double X, double Y, double hz)
{
    constexpr double sampleRate = 44100.0, amplitude = 0.01;
    State state;
    Signals s ((size_t) (2.0 * sampleRate));
    s.fillControls (X, Y);
    s.fillSine (hz, amplitude, sampleRate);
    run (state, s);
    double peak = 0.0;
    for (auto i = s.size() - (size_t) (sampleRate / 2); i < s.size(); ++i)
        peak = std::max (peak, std::fabs (s.outL[i]));
    return peak / amplitude;
}

/** X that puts the 100 Hz .. 11 kHz filter sweep at a given cutoff. */
double svfX (double hz)
{
    return std::sqrt ((hz - 100.0) / 10900.0);
}

/** X that puts the equalisers' centre at a given frequency. */
double eqX (double hz)
{
    return std::sqrt ((hz - 80.0) / 17920.0);
}

// ---------------------------------------------------------------------------------------------

TEST (SvfStep, CoefficientsAtTheCorners)
{
    struct Case
    {
        double cutoff, y, sampleRate, F, Q;
    };
    const Case cases[] = {
        { 11000.0, 1.0, 44100.0, 11000.0, 6.0 }, // full resonance
        { 100.0, 1.0, 44100.0, 100.0, 0.936 }, // range shrinks at low cutoffs
        { 11000.0, 0.0, 44100.0, 11000.0, 0.5 },
        { 0.0, 0.0, 44100.0, 60.0, (60.0 * 0.00056 + 0.1) * 0.5 }, // the 60 Hz floor
        { 30000.0, 2.0, 48000.0, 18000.0, 6.0 }, // 18 kHz ceiling, y clamped
        { 20000.0, 0.5, 40000.0, 18000.0, 1.875 }, // ceiling unchanged from 40 kHz
        { 11000.0, 1.0, 22050.0, 9922.5, 6.0 }, // below that, 0.45 × the rate
        { 11000.0, 1.0, 8000.0, 3600.0, 6.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz, y " << c.y << " at " << c.sampleRate);
        const auto k = svfCoefficients (c.cutoff, c.y, c.sampleRate, filterUpperFrequency (c.sampleRate));
        EXPECT_EQ (k.F, c.F);
        EXPECT_NEAR (k.Q, c.Q, 1e-12);
        EXPECT_NEAR (k.R, 1.0 / (2.0 * c.Q), 1e-12);
        EXPECT_NEAR (k.g, std::tan (pi * c.F / c.sampleRate), 1e-9 * k.g); // the prewarped integrator gain
        EXPECT_GT (k.g, 0.0);
    }
    EXPECT_EQ (filterUpperFrequency (44100.0), 18000.0);
    EXPECT_EQ (filterUpperFrequency (192000.0), 18000.0);
}

TEST (SvfFilters, ControlsSettleToTheirTargets)
{
    struct Case
    {
        const char* name;
        std::function<std::pair<double, double> (double sr, double X, double Y, double seconds)> cutoffAndResonance;
        double sampleRate, X, Y, seconds, cutoff, resonance;
    };
    const auto probe = [] (auto* tag) {
        using State = std::remove_pointer_t<decltype (tag)>;
        return [] (double sr, double X, double Y, double seconds) {
            const auto s = settled<State> (sr, X, Y, seconds);
            return std::pair { s->cutoff, s->resonance };
        };
    };
    const auto lpf = probe ((LowpassState*) nullptr);
    const auto hpf = probe ((HighpassState*) nullptr);
    const auto bpf = probe ((BandpassState*) nullptr);
    const auto screamo = probe ((ScreamoState*) nullptr);
    const auto oneGlide = 1.0 - std::exp (-1.0); // share of the way covered after one 120 ms time constant

    const Case cases[] = {
        { "HPF X=0", hpf, 44100.0, 0.0, 0.3, 3.0, 100.0, 0.3 },
        { "LPF X=1", lpf, 44100.0, 1.0, 1.0, 3.0, 11000.0, 1.0 },
        { "BPF X=0.5", bpf, 48000.0, 0.5, 0.5, 3.0, 2825.0, 0.5 },
        // The cutoff is smoothed before the clamp: the field reaches 11 kHz even at 22.05 kHz.
        { "LPF X=1 at 22050", lpf, 22050.0, 1.0, 0.0, 3.0, 11000.0, 0.0 },
        { "SCREAMO X=1", screamo, 44100.0, 1.0, 1.0, 3.0, 11000.0, 0.8 },
        { "LPF after 120 ms", lpf, 44100.0, 1.0, 1.0, 0.12, 11000.0 * oneGlide, oneGlide },
        { "SCREAMO after 120 ms", screamo, 48000.0, 1.0, 1.0, 0.12, 11000.0 * oneGlide, 0.8 * oneGlide },
    };
    for (const auto& c : cases)
    {
        const auto [cutoff, resonance] = c.cutoffAndResonance (c.sampleRate, c.X, c.Y, c.seconds);
        EXPECT_NEAR (cutoff, c.cutoff, c.cutoff * 2e-3) << c.name;
        EXPECT_NEAR (resonance, c.resonance, 2e-3) << c.name;
    }
}

TEST (SvfFilters, FrequencyResponseFollowsTheOutputAndResonance)
{
    struct Case
    {
        const char* name;
        double (*gain) (double X, double Y, double hz);
        double Y, hz, low, high;
    };
    // All at a 1 kHz cutoff, driven quietly so the saturators stay linear.
    const Case cases[] = {
        { "LPF passes lows", sineGain<LowpassState>, 0.0, 100.0, 0.9, 1.1 },
        { "LPF cuts highs", sineGain<LowpassState>, 0.0, 10000.0, 0.0, 0.02 },
        { "HPF passes highs", sineGain<HighpassState>, 0.0, 10000.0, 0.9, 1.1 },
        { "HPF cuts lows", sineGain<HighpassState>, 0.0, 100.0, 0.0, 0.05 },
        { "BPF passes the centre", sineGain<BandpassState>, 0.5, 1000.0, 1.5, 2.5 },
        { "BPF cuts below", sineGain<BandpassState>, 0.5, 100.0, 0.0, 0.15 },
        { "BPF cuts above", sineGain<BandpassState>, 0.5, 10000.0, 0.0, 0.15 },
        { "LPF without resonance", sineGain<LowpassState>, 0.0, 1000.0, 0.2, 0.5 },
        { "LPF resonant peak", sineGain<LowpassState>, 0.8, 1000.0, 5.0, 15.0 },
        // Two stages, but the last one hands on lp + bp: far above the cutoff that is about the
        // LPF's cut times the BPF's (0.0068 × 0.083), not the LPF's squared (5e-5).
        { "SCREAMO ends on lowpass plus band", sineGain<ScreamoState>, 0.0, 10000.0, 3e-4, 1.2e-3 },
    };
    for (const auto& c : cases)
    {
        const auto g = c.gain (svfX (1000.0), c.Y, c.hz);
        EXPECT_GE (g, c.low) << c.name;
        EXPECT_LE (g, c.high) << c.name;
    }
}

TEST (SvfFilters, SecondIntegratorStartsAtOne)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<double>()> silence;
        double first, tolerance;
    };
    const auto firstSecondOnSilence = [] (auto* tag) {
        using State = std::remove_pointer_t<decltype (tag)>;
        return [] {
            State state;
            Signals s (44100);
            s.fillControls (0.0, 0.0);
            run (state, s);
            return s.outL;
        };
    };
    const Case cases[] = {
        { "LPF", firstSecondOnSilence ((LowpassState*) nullptr), 1.0, 1e-3 },
        { "HPF", firstSecondOnSilence ((HighpassState*) nullptr), -0.94, 0.01 },
        // Both stages start at 1, so the second passes the first one's 1 and the output is tanh (1).
        { "SCREAMO", firstSecondOnSilence ((ScreamoState*) nullptr), std::tanh (1.0), 1e-3 },
    };
    for (const auto& c : cases)
    {
        const auto out = c.silence();
        EXPECT_NEAR (out[0], c.first, c.tolerance) << c.name;
        // Rings down to nothing within the second, and never rises back above where it started.
        EXPECT_LT (std::fabs (out[out.size() - 1]), 1e-6) << c.name;
        EXPECT_LT (std::fabs (out[4410]), std::fabs (out[0])) << c.name;
    }
}

TEST (Screamo, SaturatesEvenWithoutResonance)
{
    // Quiet input passes at unity; a hard sine becomes a square from the input stage, and the
    // output stage turns its plateau of 1 into tanh (1).
    EXPECT_NEAR (sineGain<ScreamoState> (1.0, 0.0, 200.0), 1.0, 0.01);
    for (const auto amplitude : { 5.0, 20.0 })
    {
        ScreamoState state;
        Signals s (44100);
        s.fillControls (1.0, 0.0);
        s.fillSine (200.0, amplitude, 44100.0);
        run (state, s);
        const auto peak = std::fabs (*std::max_element (
            s.outL.begin() + 22050, s.outL.end(), [] (double a, double b) { return std::fabs (a) < std::fabs (b); }));
        EXPECT_NEAR (peak, std::tanh (1.0), 2e-3) << amplitude;
    }
}

// ---------------------------------------------------------------------------------------------

/** Complex amplitude of the component at hz over a whole number of its periods. */
double amplitudeAt (const std::vector<double>& v, size_t start, size_t n, double hz, double sampleRate)
{
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i)
        sum += v[start + i] * std::polar (1.0, -2.0 * pi * hz * (double) (start + i) / sampleRate);
    return 2.0 * std::abs (sum) / (double) n;
}

TEST (Equalisers, GainAroundTheCentre)
{
    struct Case
    {
        const char* name;
        void (*process) (Signals&);
        double Y, hz, decibels;
    };
    const auto through = [] (auto* tag) {
        using State = std::remove_pointer_t<decltype (tag)>;
        return +[] (Signals& s) {
            State state;
            run (state, s);
        };
    };
    const auto peak = through ((PeakEQState*) nullptr);
    const auto notch = through ((NotchEQState*) nullptr);
    // Centre at 1200 Hz. Off-centre values are those of the textbook bilinear peaking filter with
    // the stated gain and q (NOTCH Y=0: q 0.9; Y=0.25: -12 dB, q 0.846; PEAK Y=0.25: q 0.7495).
    const Case cases[] = {
        { "NOTCH Y=0", notch, 0.0, 1200.0, -24.0 },
        { "NOTCH Y=0, octave above", notch, 0.0, 2400.0, -9.6265 },
        { "NOTCH Y=0, octave below", notch, 0.0, 600.0, -9.6954 },
        { "NOTCH Y=0.25", notch, 0.25, 1200.0, -12.0 },
        { "NOTCH Y=0.25, octave above", notch, 0.25, 2400.0, -4.7128 },
        { "NOTCH Y=1", notch, 1.0, 1200.0, 0.0 },
        { "PEAK Y=1", peak, 1.0, 1200.0, 24.0 },
        { "PEAK Y=1, octave above", peak, 1.0, 2400.0, 8.8519 },
        { "PEAK Y=0.25", peak, 0.25, 1200.0, 12.0 },
        { "PEAK Y=0.25, octave above", peak, 0.25, 2400.0, 5.3300 },
        { "PEAK Y=0", peak, 0.0, 1200.0, 0.0 },
    };
    // 600, 1200 and 2400 Hz all fit whole periods into 147 samples at 44.1 kHz.
    constexpr double sampleRate = 44100.0, centre = 1200.0, amplitude = 0.0005;
    for (const auto& c : cases)
    {
        Signals s (2 * 44100);
        s.fillControls (eqX (centre), c.Y);
        s.fillSine (c.hz, amplitude, sampleRate);
        c.process (s);
        const auto out = amplitudeAt (s.outL, 44100, 147 * 100, c.hz, sampleRate);
        EXPECT_NEAR (20.0 * std::log10 (out / amplitude), c.decibels, 0.02) << c.name;
    }
}

TEST (Equalisers, FlatSettingsPassTheSignalThroughTheSaturatorOnly)
{
    struct Case
    {
        const char* name;
        void (*process) (Signals&);
        double X, Y;
    };
    const auto through = [] (auto* tag) {
        using State = std::remove_pointer_t<decltype (tag)>;
        return +[] (Signals& s) {
            State state;
            run (state, s);
        };
    };
    const Case cases[] = {
        { "PEAK Y=0 low centre", through ((PeakEQState*) nullptr), 0.1, 0.0 },
        { "PEAK Y=0 high centre", through ((PeakEQState*) nullptr), 0.7, 0.0 },
        { "NOTCH Y=1", through ((NotchEQState*) nullptr), 0.3, 1.0 },
    };
    for (const auto& c : cases)
    {
        Signals s (3 * 44100);
        s.fillControls (c.X, c.Y);
        s.fillSine (440.0, 1.0, 44100.0);
        c.process (s);
        double peak = 0.0, worst = 0.0;
        for (size_t i = 2 * 44100; i < s.size(); ++i)
        {
            peak = std::max (peak, s.outL[i]);
            worst = std::max (worst, std::fabs (s.outL[i] - std::tanh (s.l[i])));
        }
        EXPECT_LT (worst, 1e-9) << c.name;
        EXPECT_NEAR (peak, 0.7616, 1e-3) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------

template <typename State>
struct FilterEffect : ::testing::Test
{
};

using FilterStates =
    ::testing::Types<LowpassState, HighpassState, BandpassState, ScreamoState, PeakEQState, NotchEQState>;
TYPED_TEST_SUITE (FilterEffect, FilterStates);

/** Noise on both channels with X and Y sweeping up and down once a second. */
Signals sweptNoise (double sampleRate, double seconds, unsigned seed)
{
    Signals s ((size_t) (sampleRate * seconds));
    s.fillNoise (seed);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const auto phase = std::fmod ((double) i / sampleRate, 1.0);
        s.x[i] = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
        s.y[i] = 1.0 - 0.5 * s.x[i];
    }
    return s;
}

TYPED_TEST (FilterEffect, ChannelsAreFilteredIndependentlyAndAlike)
{
    auto both = sweptNoise (44100.0, 0.5, 1);
    auto swapped = both;
    std::swap (swapped.l, swapped.r);
    auto leftOnly = both;
    std::fill (leftOnly.r.begin(), leftOnly.r.end(), 0.0);

    TypeParam a, b, c;
    run (a, both);
    run (b, swapped);
    run (c, leftOnly);
    EXPECT_EQ (both.outL, swapped.outR);
    EXPECT_EQ (both.outR, swapped.outL);
    EXPECT_EQ (both.outL, leftOnly.outL);
    EXPECT_NE (both.outR, leftOnly.outR);
}

TYPED_TEST (FilterEffect, StaysFiniteAtLowSampleRates)
{
    // Without the 0.45 × rate ceiling the equalisers' 18 kHz centre and the filters' 11 kHz
    // cutoff pass Nyquist here: the biquad turns to NaN and the SVF rings far above full scale.
    for (const auto sampleRate : { 8000.0, 16000.0, 22050.0, 32000.0 })
    {
        for (const bool swept : { false, true })
        {
            auto s = sweptNoise (sampleRate, 3.0, 4);
            if (! swept)
                s.fillControls (1.0, 1.0);
            TypeParam state;
            state.reset (sampleRate, 64);
            run (state, s);

            double peak = 0.0;
            bool finite = true;
            for (size_t i = 0; i < s.size(); ++i)
            {
                finite = finite && std::isfinite (s.outL[i]) && std::isfinite (s.outR[i]);
                peak = std::max ({ peak, std::fabs (s.outL[i]), std::fabs (s.outR[i]) });
            }
            EXPECT_TRUE (finite) << sampleRate << (swept ? " swept" : " steady");
            EXPECT_LT (peak, 3.0) << sampleRate << (swept ? " swept" : " steady");
        }
    }
}

TEST (Equalisers, CentreFrequencyCeilingFollowsTheSampleRate)
{
    struct Case
    {
        double sampleRate, centre;
    };
    const Case cases[] = { { 96000.0, 18000.0 }, { 44100.0, 18000.0 }, { 22050.0, 9922.5 }, { 8000.0, 3600.0 } };
    for (const auto& c : cases)
    {
        const auto peak = settled<PeakEQState> (c.sampleRate, 1.0, 0.5, 2.0);
        const auto notch = settled<NotchEQState> (c.sampleRate, 1.0, 0.5, 2.0);
        EXPECT_NEAR (peak->left.frequency, c.centre, 1e-6) << c.sampleRate;
        EXPECT_NEAR (notch->right.frequency, c.centre, 1e-6) << c.sampleRate;
    }
}

} // namespace
