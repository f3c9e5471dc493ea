/*
 * Builds the remote-control pages a host maps onto a controller's knobs. Pages 0 to numSlots − 1
 * each list one slot's eight parameters, and the page after them lists the three global ones.
 * Every id goes through ClapParameterMap::stableId, so the pages name the same parameter ids the
 * host already knows.
 */
#include "ClapRemoteControls.h"

#include "ClapParameterMap.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Braidmix::clapformat
{

namespace
{
    /** A slot's page, knob by knob: the pad first, the slot's switches, then the two sequences. */
    constexpr SlotParameter slotPage[] = { xControl, yControl, effectType, bypass,
                                           xSequenceActive, ySequenceActive, xSequenceDivisions, ySequenceDivisions };
    // Makes sure a slot page fills exactly the knob count of a CLAP page.
    static_assert (std::size (slotPage) == CLAP_REMOTE_CONTROLS_COUNT);

    constexpr GlobalParameter mainPage[] = { inputAmp, outputAmp, dryWet };

    // The main page comes right after the last slot page: if numSlots is 6, it is index 6 and
    // count() returns 7.
    constexpr uint32_t mainPageIndex = numSlots;

    void copyText (char* destination, size_t capacity, const juce::String& text) noexcept
    {
        // Zeroing first leaves no stale bytes after the terminator in the fixed-size field.
        std::memset (destination, 0, capacity);
        text.copyToUTF8 (destination, capacity);
    }
} // namespace

uint32_t ClapRemoteControls::count() noexcept
{
    return mainPageIndex + 1;
}

bool ClapRemoteControls::get (uint32_t index, clap_remote_controls_page_t& page) noexcept
{
    if (index >= count())
        return false;

    // Knobs left unfilled keep CLAP_INVALID_ID; the main page fills only its first three.
    std::fill (std::begin (page.param_ids), std::end (page.param_ids), CLAP_INVALID_ID);
    page.page_id = index;
    page.is_for_preset = false;

    if (index == mainPageIndex)
    {
        copyText (page.section_name, sizeof (page.section_name), "Main");
        copyText (page.page_name, sizeof (page.page_name), "Main");
        for (size_t k = 0; k < std::size (mainPage); ++k)
            page.param_ids[k] = ClapParameterMap::stableId (globalParameterTable[(size_t) mainPage[k]].idPrefix);
        return true;
    }

    // The page index is the slot index, so page 0 is named "FX 1".
    const auto slot = (int) index;
    copyText (page.section_name, sizeof (page.section_name), "Effects");
    copyText (page.page_name, sizeof (page.page_name), "FX " + juce::String (slot + 1));
    for (size_t k = 0; k < std::size (slotPage); ++k)
        page.param_ids[k] = ClapParameterMap::stableId (slotParameterId (slotPage[k], slot));
    return true;
}

const clap_plugin_remote_controls_t ClapRemoteControls::extension {
    [] (const clap_plugin_t*) { return count(); },
    [] (const clap_plugin_t*, uint32_t index, clap_remote_controls_page_t* page) { return page != nullptr && get (index, *page); },
};

} // namespace Braidmix::clapformat
