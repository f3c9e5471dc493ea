#include "EffectTable.h"

#include "EffectTypes.h"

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
} // namespace

// By type index: the order presets and host states store, never to change.
const std::array<EffectTypeInfo, numEffectTypes> effectTable { {
    row<EffectProcessor>(),
    row<GainPanProcessor>(),
    row<PingPongProcessor>(),
    row<DampMetalProcessor>(),
    row<RingTrasherProcessor>(),
    row<ChoreProcessor>(),
    row<DrillaProcessor>(),
    row<PeakEQProcessor>(),
    row<NotchEQProcessor>(),
    row<LowpassProcessor>(),
    row<HighpassProcessor>(),
    row<BandpassProcessor>(),
    row<ScreamoProcessor>(),
    row<BotDelayProcessor>(),
    row<LofiProcessor>(),
    row<VerbProcessor>(),
    row<PitchaProcessor>(),
    row<RingProcessor>(),
    row<PhasedProcessor>(),
    row<SaturateProcessor>(),
    row<FoldProcessor>(),
    row<TransientProcessor>(),
    row<VowelProcessor>(),
    row<ResynthProcessor>(),
} };

std::unique_ptr<EffectProcessor> createEffectProcessor (int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= numEffectTypes)
        return nullptr;
    return effectTable[static_cast<size_t> (typeIndex)].create();
}

} // namespace Braidmix
