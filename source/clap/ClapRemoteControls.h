#pragma once

#include "ClapAbi.h"

namespace Braidmix::clapformat
{

/**
    The remote control pages a host maps a hardware controller's eight knobs to: one page for each
    slot ("FX 1" to "FX 6": X, Y, Type, Bypass and the two sequences' Active and Rate) in the
    section "Effects", then "Main" (Input Amp, Output Amp, Dry/Wet) in the section "Main". Without
    pages a host puts the first eight parameters in table order on the knobs, which are all slot 1's.

    The pages follow from the parameter table alone, so they answer from init() on.
*/
struct ClapRemoteControls
{
    static const clap_plugin_remote_controls_t extension;

    static uint32_t count() noexcept;
    /** Fills the page at the index; false past the last. */
    static bool get (uint32_t index, clap_remote_controls_page_t& page) noexcept;
};

} // namespace Braidmix::clapformat
