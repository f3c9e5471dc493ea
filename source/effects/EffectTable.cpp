#include "EffectTable.h"

#include "EffectDspWrapper.h"
#include "modules/ModuleList.h"

namespace Braidmix
{

namespace
{
    template <typename Effect>
    std::unique_ptr<EffectProcessor> make()
    {
        return std::make_unique<Effect>();
    }

    template <typename Effect>
    constexpr EffectTypeInfo row()
    {
        constexpr const auto& descriptor = Effect::descriptor;
        return { &descriptor, make<Effect>, descriptor.displayName, descriptor.followsTempo, &Effect::tailSeconds };
    }

    // THRU, then each DSP effect as the one wrapper over its module's state.
    template <typename... States>
    constexpr std::array<EffectTypeInfo, 1 + sizeof...(States)> tableOf (dsp::ModuleStateList<States...>)
    {
        return { { row<EffectProcessor>(), row<DspEffect<States>>()... } };
    }
} // namespace

// By type index: the order presets and host states store, never to change (modules/ModuleList.h).
const std::array<EffectTypeInfo, numEffectTypes> effectTable = tableOf (dsp::AllModules {});

std::unique_ptr<EffectProcessor> createEffectProcessor (int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= numEffectTypes)
        return nullptr;
    return effectTable[static_cast<size_t> (typeIndex)].create();
}

} // namespace Braidmix
