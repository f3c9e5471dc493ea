/*
 * Registers four effect states with the shared DSP driver, each as a "_steady" and a "_moving"
 * benchmark at 48 kHz.
 */
#include "effects/modules/BotDelay.h"
#include "effects/modules/DampMetal.h"
#include "effects/DspBench.h"
#include "effects/modules/PingPong.h"
#include "effects/modules/Pitcha.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::BotDelayState, BOT_DELAY);
BRAIDMIX_BENCH_DSP (dsp::PingPongState, PING_PONG);
// The display name, not the type, names these runs: METALIZER_steady and METALIZER_moving.
BRAIDMIX_BENCH_DSP (dsp::DampMetalState, METALIZER);
BRAIDMIX_BENCH_DSP (dsp::PitchaState, PITCHA);
