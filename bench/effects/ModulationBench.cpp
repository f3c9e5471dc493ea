// CHORE, PHASED, DRILLA and TRANSIENT: ns per stereo sample at 48 kHz, blocks of 128.

#include "effects/Chore.h"
#include "effects/Drilla.h"
#include "effects/DspBench.h"
#include "effects/Phased.h"
#include "effects/Transient.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::ChoreState, CHORE);
BRAIDMIX_BENCH_DSP (dsp::PhasedState, PHASED);
BRAIDMIX_BENCH_DSP (dsp::DrillaState, DRILLA);
BRAIDMIX_BENCH_DSP (dsp::TransientState, TRANSIENT);
