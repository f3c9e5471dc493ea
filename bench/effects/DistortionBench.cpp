#include "effects/DspBench.h"

#include "effects/modules/Fold.h"
#include "effects/modules/GainPan.h"
#include "effects/modules/Lofi.h"
#include "effects/modules/Ring.h"
#include "effects/modules/RingTrasher.h"
#include "effects/modules/Saturate.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::SaturateState, SATURATE);
BRAIDMIX_BENCH_DSP (dsp::FoldState, FOLD);
BRAIDMIX_BENCH_DSP (dsp::LofiState, LOFI);
BRAIDMIX_BENCH_DSP (dsp::RingState, RING);
BRAIDMIX_BENCH_DSP (dsp::RingTrasherState, RING_TRASHER);
BRAIDMIX_BENCH_DSP (dsp::GainPanState, PAN_AMP);
