// Floors of the delay, modulation and space effects: per stereo sample at 48 kHz in blocks of
// 128, only the library calls each effect still makes in the steady state because their
// arguments follow the audio or a per-sample phase. Everything computed from the (settled)
// controls is left out; the effect's own "_steady" figure divided by its floor shows what its
// arithmetic and bookkeeping still cost.

#include "effects/FloorBench.h"
#include "effects/dsp/DspMath.h"

#include <cmath>

using namespace Braidmix;

namespace
{

/** The π of the pitch shifters' tap fades. */
constexpr double fadePi = 3.1415926535898;

/** The copy loop: for an effect whose per-sample work is arithmetic only. */
struct CopyFloor
{
    void operator() (double l, double r, double& outL, double& outR) const noexcept
    {
        outL = l;
        outR = r;
    }
};

/** The tap fades of a two-tap pitch shifter whose channels move their phases in step, so one
    pair of sines serves both: sin (π phase) and sin (π (phase + ½ wrapped)). The phase ramps by
    about the step of a shift of a few semitones, so each sample's argument is new. */
struct ShifterFades
{
    double phase = 0.0;
    double increment = 0.0;

    void next (double& gain1, double& gain2) noexcept
    {
        phase = dsp::wrapPhase (phase + increment);
        gain1 = std::sin (fadePi * phase);
        gain2 = std::sin (fadePi * dsp::wrapPhase (phase + 0.5));
    }
};

} // namespace

// BOT DELAY: the window fades of the two pitch shifters in the feedback (2 sin: both channels'
// phases move in step, so the right shifter reuses the left's fades) and the saturator of each
// channel's pitched echo (2 tanh). The delay follows X and the tempo, the feedback, shift and
// window follow Y, and the echo reads' cubic fraction (with its cube, pow (t, 3)) follows the
// settled delay, so none of those count. The saturator's input is the shifted echo, so it is
// kept as a product with the fades.
BRAIDMIX_BENCH_FLOOR (BOT_DELAY,
                      [fades = ShifterFades { 0.0, -1.2e-4 }] (double l, double r, double& outL, double& outR) mutable {
                          double gain1, gain2;
                          fades.next (gain1, gain2);
                          outL = std::tanh (l * gain1 + r * gain2);
                          outR = std::tanh (r * gain1 + l * gain2);
                      });

// PING-PONG: no library call per sample. The fold of the feedback is arithmetic and the division
// that X picks is rounded only when X changes: the copy loop.
BRAIDMIX_BENCH_FLOOR (PING_PONG, CopyFloor {});

// METALIZER: the feedback saturator of each channel, tanh (drive × echo): 2 tanh. The comb length
// (and with it the cubic reads' fraction and its cube, pow (t, 3)) follows the settled X, so the
// cube does not count.
BRAIDMIX_BENCH_FLOOR (METALIZER,
                      [] (double l, double r, double& outL, double& outR) {
                          outL = std::tanh (0.76 * l);
                          outR = std::tanh (0.76 * r);
                      });

// PITCHA: the window fades of the shifter, one pair of sines shared by both channels because
// their phases move in step: 2 sin. The shift follows the settled X.
BRAIDMIX_BENCH_FLOOR (PITCHA,
                      [fades = ShifterFades { 0.0, 3.3e-4 }] (double l, double r, double& outL, double& outR) mutable {
                          double gain1, gain2;
                          fades.next (gain1, gain2);
                          outL = l * gain1 + r * gain2;
                          outR = r * gain1 + l * gain2;
                      });

// CHORE: the delay follows a triangle LFO every sample, so each cubic read's cube of the fraction,
// pow (t, 3), has a new argument each sample (one per channel's read: 2 pow); and each channel's
// feedback passes tanh (echo): 2 tanh. The LFO rate's pow follows the settled X.
BRAIDMIX_BENCH_FLOOR (CHORE,
                      [phase = 0.0] (double l, double r, double& outL, double& outR) mutable {
                          phase = dsp::wrapPhase (phase + 3.7e-5);
                          const auto triangle = phase < 0.5 ? 2.0 * phase : 1.0 - 2.0 * (phase - 0.5);
                          const auto delay = 48.0 * (19.0 * triangle + 11.0);
                          const auto t = delay - static_cast<double> (static_cast<int> (delay));
                          auto tRight = t; // both reads share the fraction; keep the second call from being merged
                          benchmark::DoNotOptimize (tRight);
                          outL = std::tanh (l) + std::pow (t, 3.0);
                          outR = std::tanh (r) + std::pow (tRight, 3.0);
                      });

// PHASED: each channel's feedback passes tanh (last output): 2 tanh; the last output depends on
// the input, so each call waits for the one before it. The allpass coefficient and the feedback
// amount follow the settled X and Y.
BRAIDMIX_BENCH_FLOOR (PHASED,
                      [lastL = 0.0, lastR = 0.0] (double l, double r, double& outL, double& outR) mutable {
                          lastL = l + 0.5 * std::tanh (lastL);
                          lastR = r + 0.5 * std::tanh (lastR);
                          outL = lastL;
                          outR = lastR;
                      });

// DRILLA: counting, truncating and two linear reads are arithmetic, and the chunk length is
// rounded only when X changes: the copy loop.
BRAIDMIX_BENCH_FLOOR (DRILLA, CopyFloor {});

// TRANSIENT: the envelope and the gain window are arithmetic; the window length and threshold
// (three pow) follow the settled X and Y: the copy loop.
BRAIDMIX_BENCH_FLOOR (TRANSIENT, CopyFloor {});

// VERB: the tank's LFOs read the cosine table (arithmetic), the decay's pow follows the settled
// X, and the rest is delay-line reads and sums: the copy loop.
BRAIDMIX_BENCH_FLOOR (VERB, CopyFloor {});

// VOWEL: the output saturator of each channel, tanh (drive × formant sum): 2 tanh. The formant
// coefficients (sin, cos) follow the vowel that X picks and the resonance that Y sets.
BRAIDMIX_BENCH_FLOOR (VOWEL,
                      [] (double l, double r, double& outL, double& outR) {
                          outL = std::tanh (1.8 * l);
                          outR = std::tanh (1.8 * r);
                      });

// SPECTRE: the output saturator of the mono resonator sum, tanh (gain × sum): 1 tanh. The
// resonators' coefficients (8 exp, 8 cos) follow the settled fundamental and resonance.
BRAIDMIX_BENCH_FLOOR (SPECTRE,
                      [] (double l, double r, double& outL, double& outR) {
                          const auto out = std::tanh (5.2 * (l + r));
                          outL = out;
                          outR = out;
                      });
