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
} // namespace

const std::array<EffectTypeInfo, numEffectTypes> effectTable { {
    { "THRU", make<EffectProcessor>, false },
    { "PAN AMP", make<GainPanProcessor>, false },
    { "PING-PONG", make<PingPongProcessor>, true },
    { "METALIZER", make<DampMetalProcessor>, false },
    { "RING TRASHER", make<RingTrasherProcessor>, false },
    { "CHORE", make<ChoreProcessor>, false },
    { "DRILLA", make<DrillaProcessor>, true },
    { "PEAK EQ", make<PeakEQProcessor>, false },
    { "NOTCH EQ", make<NotchEQProcessor>, false },
    { "LPF", make<LowpassProcessor>, false },
    { "HPF", make<HighpassProcessor>, false },
    { "BPF", make<BandpassProcessor>, false },
    { "SCREAMO", make<ScreamoProcessor>, false },
    { "BOT DELAY", make<BotDelayProcessor>, true },
    { "LOFI", make<LofiProcessor>, false },
    { "VERB", make<VerbProcessor>, false },
    { "PITCHA", make<PitchaProcessor>, false },
    { "RING", make<RingProcessor>, false },
    { "PHASED", make<PhasedProcessor>, false },
    { "SATURATE", make<SaturateProcessor>, false },
    { "FOLD", make<FoldProcessor>, false },
    { "TRANSIENT", make<TransientProcessor>, false },
    { "VOWEL", make<VowelProcessor>, false },
    { "SPECTRE", make<ResynthProcessor>, false },
} };

std::unique_ptr<EffectProcessor> createEffectProcessor (int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= numEffectTypes)
        return nullptr;
    return effectTable[static_cast<size_t> (typeIndex)].create();
}

} // namespace Braidmix
