#include "effects/BotDelay.h"
#include "effects/DampMetal.h"
#include "effects/DspBench.h"
#include "effects/PingPong.h"
#include "effects/Pitcha.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::BotDelayState, BotDelay);
BRAIDMIX_BENCH_DSP (dsp::PingPongState, PingPong);
BRAIDMIX_BENCH_DSP (dsp::DampMetalState, Metalizer);
BRAIDMIX_BENCH_DSP (dsp::PitchaState, Pitcha);
