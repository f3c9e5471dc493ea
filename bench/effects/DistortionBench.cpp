#include "effects/DspBench.h"

#include "effects/dsp/Oversampled.h"
#include "effects/modules/Fold.h"
#include "effects/modules/GainPan.h"
#include "effects/modules/Lofi.h"
#include "effects/modules/Ring.h"
#include "effects/modules/RingTrasher.h"
#include "effects/modules/Saturate.h"

using namespace Braidmix;

// The High quality forms beside their Standard ones (one name each: a macro argument cannot hold
// the template's comma).
using SaturateHigh = dsp::HighQualityForm<dsp::SaturateState>;
using FoldHigh = dsp::HighQualityForm<dsp::FoldState>;
using RingTrasherHigh = dsp::HighQualityForm<dsp::RingTrasherState>;

BRAIDMIX_BENCH_DSP (dsp::SaturateState, SATURATE);
BRAIDMIX_BENCH_DSP (SaturateHigh, SATURATE_HIGH);
BRAIDMIX_BENCH_DSP (dsp::FoldState, FOLD);
BRAIDMIX_BENCH_DSP (FoldHigh, FOLD_HIGH);
BRAIDMIX_BENCH_DSP (dsp::LofiState, LOFI);
BRAIDMIX_BENCH_DSP (dsp::RingState, RING);
BRAIDMIX_BENCH_DSP (dsp::RingTrasherState, RING_TRASHER);
BRAIDMIX_BENCH_DSP (RingTrasherHigh, RING_TRASHER_HIGH);
BRAIDMIX_BENCH_DSP (dsp::GainPanState, PAN_AMP);
