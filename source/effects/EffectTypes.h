#pragma once

// The class of every effect type: each DSP effect is the one wrapper over its own state.

#include "EffectDspWrapper.h"
#include "PingPong.h"
#include "DampMetal.h"
#include "BotDelay.h"
#include "Pitcha.h"
#include "PeakEQ.h"
#include "NotchEQ.h"
#include "Lowpass.h"
#include "Highpass.h"
#include "Bandpass.h"
#include "Screamo.h"
#include "Chore.h"
#include "Phased.h"
#include "Drilla.h"
#include "Transient.h"
#include "GainPan.h"
#include "Saturate.h"
#include "Fold.h"
#include "Lofi.h"
#include "Ring.h"
#include "RingTrasher.h"
#include "Verb.h"
#include "Vowel.h"
#include "Resynth.h"

namespace Braidmix
{

using GainPanProcessor = DspEffect<dsp::GainPanState>;
using PingPongProcessor = DspEffect<dsp::PingPongState>;
using DampMetalProcessor = DspEffect<dsp::DampMetalState>;
using RingTrasherProcessor = DspEffect<dsp::RingTrasherState>;
using ChoreProcessor = DspEffect<dsp::ChoreState>;
using DrillaProcessor = DspEffect<dsp::DrillaState>;
using PeakEQProcessor = DspEffect<dsp::PeakEQState>;
using NotchEQProcessor = DspEffect<dsp::NotchEQState>;
using LowpassProcessor = DspEffect<dsp::LowpassState>;
using HighpassProcessor = DspEffect<dsp::HighpassState>;
using BandpassProcessor = DspEffect<dsp::BandpassState>;
using ScreamoProcessor = DspEffect<dsp::ScreamoState>;
using BotDelayProcessor = DspEffect<dsp::BotDelayState>;
using LofiProcessor = DspEffect<dsp::LofiState>;
using VerbProcessor = DspEffect<dsp::VerbState>;
using PitchaProcessor = DspEffect<dsp::PitchaState>;
using RingProcessor = DspEffect<dsp::RingState>;
using PhasedProcessor = DspEffect<dsp::PhasedState>;
using SaturateProcessor = DspEffect<dsp::SaturateState>;
using FoldProcessor = DspEffect<dsp::FoldState>;
using TransientProcessor = DspEffect<dsp::TransientState>;
using VowelProcessor = DspEffect<dsp::VowelState>;
using ResynthProcessor = DspEffect<dsp::ResynthState>;

} // namespace Braidmix
