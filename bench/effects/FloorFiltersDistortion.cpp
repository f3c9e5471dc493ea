// Floors of the filter and distortion effects: per stereo sample at 48 kHz in blocks of 128, only
// the calls each effect cannot avoid in the steady state, because their arguments follow the
// audio or a per-sample phase. Everything computed from the (settled) controls is left out; the
// effect's own "_steady" figure divided by its floor shows what its bookkeeping still costs.

#include "effects/FloorBench.h"
#include "effects/dsp/DspCosineTable.h"

#include <cmath>
#include <cstdint>

using namespace Braidmix;

namespace
{

const dsp::DspCosineTable& floorTable()
{
    static const dsp::DspCosineTable table;
    return table;
}

// A 32-bit phase advanced by the increment of a mid-range oscillator (about 440 Hz at 48 kHz).
constexpr std::uint32_t floorIncrement = 39370534u;

} // namespace

// LPF, HPF, BPF: each channel's filter runs its band integrator through one tanh per sample,
// tanh (drive × (s1 + g × hp)): 2 tanh. Its argument depends on the input and on the integrator
// s1, which the previous sample's tanh wrote, so each call waits for the one before it; the floor
// keeps that dependence (argument = input minus a share of the last result).
namespace
{
struct SvfFloor
{
    double bandL = 0.0, bandR = 0.0;

    void operator() (double l, double r, double& outL, double& outR) noexcept
    {
        bandL = std::tanh (1.04 * (l - 0.5 * bandL));
        bandR = std::tanh (1.04 * (r - 0.5 * bandR));
        outL = bandL;
        outR = bandR;
    }
};
} // namespace

BRAIDMIX_BENCH_FLOOR (LPF, SvfFloor {});
BRAIDMIX_BENCH_FLOOR (HPF, SvfFloor {});
BRAIDMIX_BENCH_FLOOR (BPF, SvfFloor {});

// SCREAMO: per channel the input drive tanh (k × x), the band saturator of each of the two
// filter stages, and the output tanh (lp + bp): 4 tanh per channel, 8 per sample. As in the
// filters, each stage's saturator depends on its own last result; the second stage's input is
// the first stage's output and the output tanh follows the second stage.
BRAIDMIX_BENCH_FLOOR (SCREAMO, [firstL = 0.0, firstR = 0.0, secondL = 0.0, secondR = 0.0] (
                                   double l, double r, double& outL, double& outR) mutable {
    const auto uL = std::tanh (2.2 * l);
    const auto uR = std::tanh (2.2 * r);
    firstL = std::tanh (1.04 * (uL - 0.5 * firstL));
    firstR = std::tanh (1.04 * (uR - 0.5 * firstR));
    secondL = std::tanh (1.04 * (firstL - 0.5 * secondL));
    secondR = std::tanh (1.04 * (firstR - 0.5 * secondR));
    outL = std::tanh (firstL + secondL);
    outR = std::tanh (firstR + secondR);
});

// PEAK EQ, NOTCH EQ: the coefficients follow only the settled controls; what remains is the
// output saturator tanh (y) of each channel: 2 tanh.
BRAIDMIX_BENCH_FLOOR (PEAK_EQ, [] (double l, double r, double& outL, double& outR) {
    outL = std::tanh (1.5 * l);
    outR = std::tanh (1.5 * r);
});
// (The boost lifts the benchmark's noise, the cut leaves most of it as it was.)
BRAIDMIX_BENCH_FLOOR (NOTCH_EQ, [] (double l, double r, double& outL, double& outR) {
    outL = std::tanh (l);
    outR = std::tanh (r);
});

// SATURATE: the drive's pow follows the control; the curve tanh (drive × |mid|) follows the
// audio: 1 tanh.
BRAIDMIX_BENCH_FLOOR (SATURATE, [] (double l, double r, double& outL, double& outR) {
    const auto a = std::tanh (9.0 * std::fabs (l + (r - l) * 0.5));
    outL = a;
    outR = a;
});

// FOLD: likewise the fold curve sin (drive × |mid|): 1 sin.
BRAIDMIX_BENCH_FLOOR (FOLD, [] (double l, double r, double& outL, double& outR) {
    const auto a = std::sin (15.0 * std::fabs (l + (r - l) * 0.5));
    outL = a;
    outR = a;
});

// LOFI: the level count and hold period follow only the controls. The quantiser's ceil (e × x)
// and floor (e × x + 0.5) follow the audio, but a quantised value is only used on the samples
// where the hold captures it (every 17th at the benchmark's X), which is also where the compiler
// leaves them: 2 ceil and 2 floor per capture, the held values written every sample.
BRAIDMIX_BENCH_FLOOR (LOFI, [countdown = 0, heldL = 0.0, heldR = 0.0] (double l, double r, double& outL, double& outR) mutable {
    if (--countdown <= 0)
    {
        countdown = 17;
        const auto e = 3.4;
        heldL = std::ceil (e * l) + std::floor (e * l + 0.5);
        heldR = std::ceil (e * r) + std::floor (e * r + 0.5);
    }
    outL = heldL;
    outR = heldR;
});

// RING: the pitch follows only the control; what depends on the oscillator's per-sample phase
// is the cosine table read at that phase (an interpolated lookup of the runtime's table).
BRAIDMIX_BENCH_FLOOR (RING, [phase = std::uint32_t { 0 }] (double l, double r, double& outL, double& outR) mutable {
    const auto m = floorTable().lookup (phase);
    phase += floorIncrement;
    outL = m * l;
    outR = m * r;
});

// RING TRASHER: the wave shaper sin (20 × x) of each channel (2 sin), and the cosine table read
// at the per-sample shaped phase (its conversion to a 32-bit phase and the lookup).
BRAIDMIX_BENCH_FLOOR (RING_TRASHER, [phasor = 0.0] (double l, double r, double& outL, double& outR) mutable {
    phasor += 0.0091;
    if (phasor >= 1.0)
        phasor -= 1.0;
    const auto m = floorTable().lookup (dsp::DspCosineTable::toPhase (phasor));
    outL = std::sin (20.0 * l) * m;
    outR = std::sin (20.0 * r) * m;
});

// PAN AMP: pure arithmetic on settled gains, no call depends on the audio; the floor is the
// plain loop that reads the input and writes the output.
BRAIDMIX_BENCH_FLOOR (PAN_AMP, [] (double l, double r, double& outL, double& outR) {
    outL = l;
    outR = r;
});
