#pragma once

#include "AxisReadout.h"

namespace Braidmix::dsp
{

/**
    What an effect is to the user, kept with its module as `static constexpr EffectDescriptor
    descriptor`. The effect table and the catalogue are built from these; nothing else restates
    them. Texts are shown exactly as written here.
*/
struct EffectDescriptor
{
    const char* displayName; // in the picker and on the effect blocks
    bool followsTempo; // the module's own followsTempo, never a second flag
    const char* x; // what X does
    const char* y; // what Y does
    // The pad readout's word for each axis. Where an axis moves several things (SCREAMO's Y sets
    // resonance and drive), the word names the one a player hears most.
    const char* xWord;
    const char* yWord;
    // The readout's value of each axis in the effect's own units, worked out by the same curve
    // the DSP follows; readout::plain where an axis has no physical unit.
    AxisReadout xReadout;
    AxisReadout yReadout;
    const char* description; // the picker's text about the effect
    int column; // picker column: also the effect's category and colour
    int row; // picker row within the column
};

} // namespace Braidmix::dsp
