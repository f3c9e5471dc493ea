// CHORE, PHASED, DRILLA and TRANSIENT: ns per stereo sample at 48 kHz, blocks of 128.

#include "effects/modules/Chore.h"
#include "effects/modules/Drilla.h"
#include "effects/DspBench.h"
#include "effects/modules/Phased.h"
#include "effects/modules/Transient.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::ChoreState, CHORE);
BRAIDMIX_BENCH_DSP (dsp::PhasedState, PHASED);
BRAIDMIX_BENCH_DSP (dsp::DrillaState, DRILLA);
BRAIDMIX_BENCH_DSP (dsp::TransientState, TRANSIENT);
