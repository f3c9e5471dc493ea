/*
 * Registers timing benchmarks for three effect state types through the shared DSP bench macro,
 * each under its label.
 */
#include "effects/DspBench.h"
#include "effects/modules/Resynth.h"
#include "effects/modules/Verb.h"
#include "effects/modules/Vowel.h"

using namespace Braidmix;

BRAIDMIX_BENCH_DSP (dsp::VerbState, VERB);
BRAIDMIX_BENCH_DSP (dsp::VowelState, VOWEL);
BRAIDMIX_BENCH_DSP (dsp::ResynthState, SPECTRE);
