// High quality: the shapers run oversampled between half-band filters. What a listener hears of
// it is the aliasing that is gone and the delay that comes with it; both are measured here on the
// modules themselves, as a host-rate caller sees them.

#include "effects/dsp/HalfbandFir.h"
#include "effects/dsp/Oversampled.h"
#include "effects/modules/Fold.h"
#include "effects/modules/RingTrasher.h"
#include "effects/modules/Saturate.h"
#include "effects/modules/Screamo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Braidmix;

namespace
{

constexpr double pi = 3.141592653589793;

/** In-place radix-2 FFT; size a power of two. */
void fft (std::vector<std::complex<double>>& a)
{
    const auto n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = -2.0 * pi / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

struct Aliasing
{
    double inharmonicDb; // strongest component off the tone's harmonics, 0 to 20 kHz, relative to the tone
    double toneDb; // the tone at the output relative to the input
};

/**
    A sine of about 5 kHz at -6 dBFS on both channels through a module with X and Y held, after two
    seconds to settle. The tone sits on a bin of the 8192-point FFT, so its harmonics and every
    component that folds back from them do too: no window is needed and nothing leaks.
*/
template <typename Module>
Aliasing measureAliasing (double sampleRate, double x, double y)
{
    constexpr int size = 8192;
    const auto toneBin = (int) std::lround (5000.0 * size / sampleRate) | 1; // odd: no alias lands on a harmonic
    const auto frequency = toneBin * sampleRate / size;

    auto module = std::make_unique<Module>();
    module->reset (sampleRate, 128);

    const auto settle = (int) (2.0 * sampleRate);
    std::vector<double> output;
    output.reserve ((size_t) size);
    std::vector<double> l (128), r (128), xs (128, x), ys (128, y), outL (128), outR (128);
    double* const inputs[4] = { l.data(), r.data(), xs.data(), ys.data() };
    double* const outputs[2] = { outL.data(), outR.data() };
    for (int start = 0; start < settle + size; start += 128)
    {
        for (int i = 0; i < 128; ++i)
            l[(size_t) i] = r[(size_t) i] = 0.5 * std::sin (2.0 * pi * frequency * (double) (start + i) / sampleRate);
        module->perform (inputs, outputs, 128);
        for (int i = 0; i < 128; ++i)
            if (start + i >= settle && (int) output.size() < size)
                output.push_back (outL[(size_t) i]);
    }

    std::vector<std::complex<double>> spectrum (output.begin(), output.end());
    fft (spectrum);
    const auto level = [&] (int bin) { return std::abs (spectrum[(size_t) bin]) * 2.0 / size; };

    const auto tone = level (toneBin);
    double strongest = 0.0;
    const auto lastBin = (int) (20000.0 * size / sampleRate);
    for (int bin = 2; bin <= lastBin; ++bin)
        if (bin % toneBin != 0)
            strongest = std::max (strongest, level (bin));
    return { 20.0 * std::log10 (strongest / tone), 20.0 * std::log10 (tone / 0.5) };
}

struct PadPoint
{
    double x, y;
};

constexpr PadPoint padPoints[] = { { 0.5, 0.5 }, { 1.0, 1.0 }, { 1.0, 0.0 }, { 0.0, 1.0 }, { 0.25, 0.75 } };
constexpr double sampleRates[] = { 44100.0, 48000.0 };

/** The worst entry over the pad points and both rates, leaving out settings that filter the tone
    itself more than 30 dB down (SCREAMO with its cutoff at 100 Hz): they have no ratio to speak of. */
template <typename Module>
double worstAliasing (const char* name)
{
    double worst = -400.0;
    for (auto rate : sampleRates)
        for (auto p : padPoints)
        {
            const auto a = measureAliasing<Module> (rate, p.x, p.y);
            std::printf ("%-10s %5.1f kHz  X %.2f Y %.2f: %7.1f dB (tone %6.1f dB)\n", name, rate / 1000.0, p.x,
                         p.y, a.inharmonicDb, a.toneDb);
            if (a.toneDb > -30.0)
                worst = std::max (worst, a.inharmonicDb);
        }
    return worst;
}

template <typename State>
using High = dsp::HighQualityForm<State>;

} // namespace

// The closing figures: Standard's aliasing (which the measurement must see, or it proves nothing)
// and High's, at least 60 dB under the tone wherever the tone comes through. The table is printed.
TEST (HighQualityAliasing, EveryShaperIsSixtyDecibelsCleanAtEveryPadPointAndRate)
{
    EXPECT_GT (worstAliasing<dsp::SaturateState> ("SATURATE"), -40.0);
    EXPECT_LE (worstAliasing<High<dsp::SaturateState>> ("SATURATE+"), -60.0);
    EXPECT_GT (worstAliasing<dsp::FoldState> ("FOLD"), -40.0);
    EXPECT_LE (worstAliasing<High<dsp::FoldState>> ("FOLD+"), -60.0);
    EXPECT_GT (worstAliasing<dsp::ScreamoState> ("SCREAMO"), -40.0);
    EXPECT_LE (worstAliasing<High<dsp::ScreamoState>> ("SCREAMO+"), -60.0);
}

namespace
{
/** A 500 Hz sine plus some noise through a module at 48 kHz, channel L, X and Y held. */
template <typename Module>
std::vector<double> renderLeft (double x, double y, double noise = 0.05)
{
    auto module = std::make_unique<Module>();
    module->reset (48000.0, 100);
    std::vector<double> out;
    std::vector<double> l (100), r (100), xs (100, x), ys (100, y), outL (100), outR (100);
    double* const inputs[4] = { l.data(), r.data(), xs.data(), ys.data() };
    double* const outputs[2] = { outL.data(), outR.data() };
    std::uint32_t seed = 1;
    for (int start = 0; start < 24000; start += 100)
    {
        for (int i = 0; i < 100; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            l[(size_t) i] = r[(size_t) i] = 0.3 * std::sin (2.0 * pi * 500.0 * (start + i) / 48000.0)
                                            + noise * ((double) (seed >> 8) / 16777216.0 - 0.5);
        }
        module->perform (inputs, outputs, 100);
        out.insert (out.end(), outL.begin(), outL.end());
    }
    return out;
}

/** The delay of `late` behind `early` that lines them up best, searched from 0 to 200 samples. */
int bestLag (const std::vector<double>& early, const std::vector<double>& late)
{
    int best = 0;
    double bestSum = -1.0e300;
    for (int lag = 0; lag <= 200; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 12000; i < early.size() - 200; ++i)
            sum += early[i] * late[i + (size_t) lag];
        if (sum > bestSum)
            bestSum = sum, best = lag;
    }
    return best;
}
} // namespace

// Every High form, at two or four times the rate, comes out the same whole number of samples after
// its Standard self, which is what the slots and the dry signal are delayed by to match.
TEST (HighQualityLatency, EveryFormIsLateByTheSameWholeNumberOfSamples)
{
    EXPECT_EQ (bestLag (renderLeft<dsp::SaturateState> (0.25, 1.0), renderLeft<High<dsp::SaturateState>> (0.25, 1.0)),
               dsp::highQualityLatency);
    EXPECT_EQ (bestLag (renderLeft<dsp::FoldState> (0.1, 1.0), renderLeft<High<dsp::FoldState>> (0.1, 1.0)),
               dsp::highQualityLatency);
    EXPECT_EQ (bestLag (renderLeft<dsp::ScreamoState> (1.0, 0.0), renderLeft<High<dsp::ScreamoState>> (1.0, 0.0)),
               dsp::highQualityLatency);
    EXPECT_EQ (bestLag (renderLeft<dsp::RingTrasherState> (0.0, 0.5), renderLeft<High<dsp::RingTrasherState>> (0.0, 0.5)),
               dsp::highQualityLatency);

    // With Y at 0 a shaper passes its input: High gives it back exactly that much later, through
    // filters that leave a 500 Hz tone alone.
    const auto dry = renderLeft<dsp::SaturateState> (1.0, 0.0, 0.0);
    const auto high = renderLeft<High<dsp::SaturateState>> (1.0, 0.0, 0.0);
    double largest = 0.0;
    for (size_t i = 12000; i < dry.size() - 100; ++i)
        largest = std::max (largest, std::abs (high[i + (size_t) dsp::highQualityLatency] - dry[i]));
    EXPECT_LT (largest, 1.0e-3);
}
