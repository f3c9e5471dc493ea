#include "effects/DspBench.h"
#include "effects/Resynth.h"
#include "effects/Verb.h"
#include "effects/Vowel.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::VerbState, VERB);
BRAIDMIX_BENCH_DSP (dsp::VowelState, VOWEL);
BRAIDMIX_BENCH_DSP (dsp::ResynthState, SPECTRE);
