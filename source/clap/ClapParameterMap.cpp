/*
 * Builds, once, the host's view of the first numParameters processor parameters, then serves
 * lookups by index or by CLAP id. Each entry keeps the parameter, its raw value atomic, its
 * modulation slot, its flags and its group name. byId holds (id, index) pairs sorted by id, so
 * indexOf is a binary search. Ids come from hashing the parameter string IDs, and the constructor
 * asserts that no two collide.
 */
#include "ClapParameterMap.h"

#include <algorithm>
#include <cstring>

namespace Braidmix::clapformat
{

clap_id ClapParameterMap::stableId (const juce::String& parameterId) noexcept
{
    uint32_t hash = 2166136261u;
    for (auto* c = parameterId.toRawUTF8(); *c != 0; ++c)
    {
        hash ^= (uint8_t) *c;
        hash *= 16777619u;
    }
    // A hash equal to the invalid id is moved to 0, so no parameter ever carries the invalid id.
    return hash == CLAP_INVALID_ID ? 0u : hash;
}

ClapParameterMap::ClapParameterMap (BraidmixAudioProcessor& processor)
{
    const auto& all = processor.getParameters();
    // Only the first numParameters are mapped; any later processor parameters stay invisible to
    // the host.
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
        e.flags = CLAP_PARAM_IS_AUTOMATABLE;
        // An interval of at least 1 means whole steps, so the host is told the parameter is
        // stepped.
        if (range.interval >= 1.0f)
            e.flags |= CLAP_PARAM_IS_STEPPED;
        if (e.modulation != nullptr)
            e.flags |= CLAP_PARAM_IS_MODULATABLE;

        // Parameters within the slot block are grouped by slot: index i goes to "FX " + (i /
        // numSlotParameters + 1), so index numSlotParameters opens FX 2. Every parameter after the
        // slot block is in Global.
        e.group = i < numSlots * numSlotParameters ? "FX " + juce::String (i / numSlotParameters + 1) : "Global";
        byId[(size_t) i] = { e.id, i };
    }

    // Pairs sort by id, then by index. The assertion below catches two string IDs hashing to the
    // same id.
    std::sort (byId.begin(), byId.end());
    jassert (std::adjacent_find (byId.begin(), byId.end(),
                                 [] (auto& a, auto& b) { return a.first == b.first; })
             == byId.end());
}

int ClapParameterMap::indexOf (clap_id id) const noexcept
{
    // Searching with index -1 finds the first pair whose id is not below the one asked for. It
    // counts as a match only if that id is equal.
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::pair<clap_id, int> { id, -1 });
    return it != byId.end() && it->first == id ? it->second : -1;
}

namespace
{
    void copyText (char* destination, size_t capacity, const juce::String& text) noexcept
    {
        // The whole field is zeroed first, so no stale bytes remain after the copied text.
        std::memset (destination, 0, capacity);
        text.copyToUTF8 (destination, capacity);
    }
} // namespace

void ClapParameterMap::describe (int index, clap_param_info_t& info) const noexcept
{
    const auto& e = entries[(size_t) index];
    const auto& range = e.parameter->getNormalisableRange();

    info.id = e.id;
    info.flags = e.flags;
    info.cookie = nullptr;
    // The name is limited to one less than the field size, leaving room for the terminator.
    copyText (info.name, sizeof (info.name), e.parameter->getName (CLAP_NAME_SIZE - 1));
    copyText (info.module, sizeof (info.module), e.group);
    info.min_value = range.start;
    info.max_value = range.end;
    // The default is held normalised, so it is converted into the parameter's own units to match
    // min and max.
    info.default_value = range.convertFrom0to1 (e.parameter->getDefaultValue());
}

double ClapParameterMap::valueAt (int index) const noexcept
{
    // Reads the state's raw value, which is already in the parameter's own units.
    return entries[(size_t) index].value->load();
}

} // namespace Braidmix::clapformat
