#pragma once

// Every effect module, in the order of the effect type index: the one list the effect table, the
// catalogue and the tests are built from. Index 0 is THRU, which has no module, so a module's type
// index is its place here plus one. Presets and host states store the index: a new module goes at
// the end, and the order never changes.

#include "BotDelay.h"
#include "Bandpass.h"
#include "Chore.h"
#include "DampMetal.h"
#include "Drilla.h"
#include "Fold.h"
#include "GainPan.h"
#include "Highpass.h"
#include "Lofi.h"
#include "Lowpass.h"
#include "NotchEQ.h"
#include "PeakEQ.h"
#include "Phased.h"
#include "PingPong.h"
#include "Pitcha.h"
#include "Resynth.h"
#include "Ring.h"
#include "RingTrasher.h"
#include "Saturate.h"
#include "Screamo.h"
#include "Transient.h"
#include "Verb.h"
#include "Vowel.h"

#include <cstddef>
#include <string_view>

namespace Braidmix::dsp
{

/** A list of module state types, to expand where each module needs a line. */
template <typename... States>
struct ModuleStateList
{
    static constexpr std::size_t size = sizeof...(States);

    /** Calls visit.template operator()<State> (typeIndex) for every module, in order. */
    template <typename Visitor>
    static constexpr void forEach (Visitor&& visit)
    {
        int typeIndex = 1;
        (visit.template operator()<States> (typeIndex++), ...);
    }
};

using AllModules = ModuleStateList<GainPanState, PingPongState, DampMetalState, RingTrasherState, ChoreState, DrillaState,
                                   PeakEQState, NotchEQState, LowpassState, HighpassState, BandpassState, ScreamoState,
                                   BotDelayState, LofiState, VerbState, PitchaState, RingState, PhasedState, SaturateState,
                                   FoldState, TransientState, VowelState, ResynthState>;

/** The stored type index of the effect with this name on its block ("THRU" is 0), or -1 where no
    effect has it. Usable at compile time, so that tables written by effect name (the factory
    presets) follow this list rather than repeat it. */
constexpr int typeIndexOf (std::string_view displayName) noexcept
{
    if (displayName == "THRU")
        return 0;
    int found = -1;
    AllModules::forEach ([&found, displayName]<typename State> (int typeIndex) {
        if (std::string_view (State::descriptor.displayName) == displayName)
            found = typeIndex;
    });
    return found;
}

} // namespace Braidmix::dsp
