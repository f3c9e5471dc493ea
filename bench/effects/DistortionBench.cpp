#include "effects/DspBench.h"

#include "effects/Fold.h"
#include "effects/GainPan.h"
#include "effects/Lofi.h"
#include "effects/Ring.h"
#include "effects/RingTrasher.h"
#include "effects/Saturate.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::SaturateState, SATURATE);
BRAIDMIX_BENCH_DSP (dsp::FoldState, FOLD);
BRAIDMIX_BENCH_DSP (dsp::LofiState, LOFI);
BRAIDMIX_BENCH_DSP (dsp::RingState, RING);
BRAIDMIX_BENCH_DSP (dsp::RingTrasherState, RING_TRASHER);
BRAIDMIX_BENCH_DSP (dsp::GainPanState, PAN_AMP);
