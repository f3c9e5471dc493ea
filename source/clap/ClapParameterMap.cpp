#include "ClapParameterMap.h"

#include <algorithm>
#include <cstring>

namespace Braidmix::clapformat
{

clap::Id ClapParameterMap::stableId (const juce::String& parameterId) noexcept
{
    uint32_t hash = 2166136261u;
    for (auto* c = parameterId.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= (uint8_t) *c;
        hash *= 16777619u;
    }
    return hash == clap::invalidId ? 0u : hash;
}

ClapParameterMap::ClapParameterMap (BraidmixAudioProcessor& processor)
{
    const auto& all = processor.getParameters();
    jassert (all.size() >= numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        jassert (parameter != nullptr);

        auto& e = entries[(size_t) i];
        e.id = stableId (parameter->paramID);
        e.parameter = parameter;
        e.value = processor.parameterState().getRawParameterValue (parameter->paramID);
        e.modulation = processor.modulation().forParameterIndex (i);

        const auto& range = parameter->getNormalisableRange();
        e.flags = clap::paramIsAutomatable;
        if (range.interval >= 1.0f)
            e.flags |= clap::paramIsStepped;
        if (e.modulation != nullptr)
            e.flags |= clap::paramIsModulatable;

        e.group = i < numSlots * numSlotParameters ? "FX " + juce::String (i / numSlotParameters + 1) : "Global";
        byId[(size_t) i] = { e.id, i };
    }

    std::sort (byId.begin(), byId.end());
    jassert (std::adjacent_find (byId.begin(), byId.end(),
                                 [] (auto& a, auto& b) { return a.first == b.first; })
             == byId.end());
}

int ClapParameterMap::indexOf (clap::Id id) const noexcept
{
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::pair<clap::Id, int> { id, -1 });
    return it != byId.end() && it->first == id ? it->second : -1;
}

namespace
{
    void copyText (char* destination, size_t capacity, const juce::String& text) noexcept
    {
        std::memset (destination, 0, capacity);
        text.copyToUTF8 (destination, capacity);
    }
} // namespace

void ClapParameterMap::describe (int index, clap::ParamInfo& info) const noexcept
{
    const auto& e = entries[(size_t) index];
    const auto& range = e.parameter->getNormalisableRange();

    info.id = e.id;
    info.flags = e.flags;
    info.cookie = nullptr;
    copyText (info.name, sizeof (info.name), e.parameter->getName (clap::nameSize - 1));
    copyText (info.module, sizeof (info.module), e.group);
    info.minValue = range.start;
    info.maxValue = range.end;
    info.defaultValue = range.convertFrom0to1 (e.parameter->getDefaultValue());
}

double ClapParameterMap::valueAt (int index) const noexcept
{
    return entries[(size_t) index].value->load();
}

} // namespace Braidmix::clapformat
