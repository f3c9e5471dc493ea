#pragma once

#include "ClapAbi.h"
#include "core/BraidmixAudioProcessor.h"

#include <array>

namespace Braidmix::clapformat
{

/**
    The processor's 75 parameters as a CLAP host sees them: in host order, each with a stable id
    (a hash of its string ID, so ids survive reordering and new parameters), its range and default
    in the parameter's own units, and the flags that say what the host may do with it.
    Built once on the main thread; every lookup after that is allocation-free.
*/
class ClapParameterMap
{
public:
    explicit ClapParameterMap (BraidmixAudioProcessor& processor);

    int size() const noexcept { return (int) entries.size(); }

    /** The index of the parameter with this CLAP id, or -1. */
    int indexOf (clap_id id) const noexcept;

    clap_id idAt (int index) const noexcept { return entries[(size_t) index].id; }
    juce::RangedAudioParameter& parameterAt (int index) const noexcept { return *entries[(size_t) index].parameter; }
    /** The host-facing description: name, group ("FX 1" ... "FX 6", "Global"), range, flags. */
    void describe (int index, clap_param_info_t& info) const noexcept;

    /** The parameter's current value in its own units. */
    double valueAt (int index) const noexcept;
    /** Where modulation of this parameter goes, or nullptr if it takes none. */
    std::atomic<float>* modulationAt (int index) const noexcept { return entries[(size_t) index].modulation; }

    /** The stable id of a parameter string ID: 32-bit FNV-1a, never the invalid id. */
    static clap_id stableId (const juce::String& parameterId) noexcept;

private:
    struct Entry
    {
        clap_id id;
        juce::RangedAudioParameter* parameter;
        const std::atomic<float>* value;
        std::atomic<float>* modulation;
        uint32_t flags;
        juce::String group;
    };

    std::array<Entry, numParameters> entries {};
    /** (id, index) sorted by id, for lookups by binary search. */
    std::array<std::pair<clap_id, int>, numParameters> byId {};
};

} // namespace Braidmix::clapformat
