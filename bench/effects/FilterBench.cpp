#include "effects/DspBench.h"

#include "effects/modules/Bandpass.h"
#include "effects/modules/Highpass.h"
#include "effects/modules/Lowpass.h"
#include "effects/modules/NotchEQ.h"
#include "effects/modules/PeakEQ.h"
#include "effects/dsp/Oversampled.h"
#include "effects/modules/Screamo.h"

using namespace Braidmix;

// The High quality form (one name: a macro argument cannot hold the template's comma).
using ScreamoHigh = dsp::HighQualityForm<dsp::ScreamoState>;

BRAIDMIX_BENCH_DSP (dsp::LowpassState, LPF);
BRAIDMIX_BENCH_DSP (dsp::HighpassState, HPF);
BRAIDMIX_BENCH_DSP (dsp::BandpassState, BPF);
BRAIDMIX_BENCH_DSP (dsp::ScreamoState, SCREAMO);
BRAIDMIX_BENCH_DSP (ScreamoHigh, SCREAMO_HIGH); // High quality, beside Standard
BRAIDMIX_BENCH_DSP (dsp::PeakEQState, PEAK_EQ);
BRAIDMIX_BENCH_DSP (dsp::NotchEQState, NOTCH_EQ);
