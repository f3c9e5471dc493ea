#include "effects/DspBench.h"

#include "effects/modules/Bandpass.h"
#include "effects/modules/Highpass.h"
#include "effects/modules/Lowpass.h"
#include "effects/modules/NotchEQ.h"
#include "effects/modules/PeakEQ.h"
#include "effects/modules/Screamo.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::LowpassState, LPF);
BRAIDMIX_BENCH_DSP (dsp::HighpassState, HPF);
BRAIDMIX_BENCH_DSP (dsp::BandpassState, BPF);
BRAIDMIX_BENCH_DSP (dsp::ScreamoState, SCREAMO);
BRAIDMIX_BENCH_DSP (dsp::PeakEQState, PEAK_EQ);
BRAIDMIX_BENCH_DSP (dsp::NotchEQState, NOTCH_EQ);
