#pragma once

#include "DspState.h"
#include "EffectDescriptor.h"
#include "Tail.h"

#include <concepts>

namespace Braidmix::dsp
{

/**
    What every effect module is, checked by the compiler wherever a module is wrapped:

    - a state record deriving from DspState (TempoDspState for the effects that follow the host
      tempo), built ready to run by its default constructor, which allocates its tables and delay
      lines and resets it at 44100 Hz with a vector size of 64;
    - reset (sampleRate, vectorSize): every field back to its initial value, memory cleared and
      never allocated;
    - perform (inputs L R X Y, outputs L R, n): the block protocol, returning the status;
    - followsTempo, a compile-time flag, true exactly for the TempoDspState modules, which take the
      host tempo through setTempo (bpm);
    - descriptor, what the effect is to the user (EffectDescriptor), whose tempo flag is the
      module's own.
    - tailSeconds (TailSettings), how long it sounds on once its input stops (Tail.h).

    Not copyable: a module owns its delay memory.
*/
template <typename State>
concept DspModule = std::derived_from<State, DspState> && std::default_initializable<State> && ! std::copy_constructible<State> && requires (State & state, double* const inputs[4], double* const outputs[2], double rate, int n)
{
    {
        state.reset (rate, n)
        } -> std::same_as<void>;
    {
        state.perform (inputs, outputs, n)
        } -> std::same_as<int>;
    {
        State::followsTempo
        } -> std::convertible_to<bool>;
    {
        State::descriptor
        } -> std::convertible_to<const EffectDescriptor&>;
    {
        State::tailSeconds (TailSettings {})
        } -> std::same_as<double>;
}
&&(State::followsTempo == std::derived_from<State, TempoDspState>) &&(State::descriptor.followsTempo == State::followsTempo);

} // namespace Braidmix::dsp
