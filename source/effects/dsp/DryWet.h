#pragma once

// The dry/wet crossfade of the simple effects.

namespace Braidmix::dsp
{

/** Crossfade from the dry input toward a wet value: dry + mix × (wet − dry), in that order.
    mix 0 returns the dry sample untouched, which is why the glides can start at 0 silently. */
inline double dryWet (double dry, double wet, double mix) noexcept
{
    return dry + mix * (wet - dry);
}

} // namespace Braidmix::dsp
