#include "effects/DspBench.h"

#include "effects/Bandpass.h"
#include "effects/Highpass.h"
#include "effects/Lowpass.h"
#include "effects/NotchEQ.h"
#include "effects/PeakEQ.h"
#include "effects/Screamo.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::LowpassState, LPF);
BRAIDMIX_BENCH_DSP (dsp::HighpassState, HPF);
BRAIDMIX_BENCH_DSP (dsp::BandpassState, BPF);
BRAIDMIX_BENCH_DSP (dsp::ScreamoState, SCREAMO);
BRAIDMIX_BENCH_DSP (dsp::PeakEQState, PEAK_EQ);
BRAIDMIX_BENCH_DSP (dsp::NotchEQState, NOTCH_EQ);
