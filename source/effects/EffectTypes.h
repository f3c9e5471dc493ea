#pragma once

// The class of every effect type: each DSP effect is the one wrapper over its own state.

#include "EffectDspWrapper.h"
#include "modules/PingPong.h"
#include "modules/DampMetal.h"
#include "modules/BotDelay.h"
#include "modules/Pitcha.h"
#include "modules/PeakEQ.h"
#include "modules/NotchEQ.h"
#include "modules/Lowpass.h"
#include "modules/Highpass.h"
#include "modules/Bandpass.h"
#include "modules/Screamo.h"
#include "modules/Chore.h"
#include "modules/Phased.h"
#include "modules/Drilla.h"
#include "modules/Transient.h"
#include "modules/GainPan.h"
#include "modules/Saturate.h"
#include "modules/Fold.h"
#include "modules/Lofi.h"
#include "modules/Ring.h"
#include "modules/RingTrasher.h"
#include "modules/Verb.h"
#include "modules/Vowel.h"
#include "modules/Resynth.h"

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
