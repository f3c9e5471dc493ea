#pragma once

#include "core/BraidmixAudioProcessor.h"

#include <vector>

namespace Braidmix::tools
{

/** One step sequence of a slot; values beyond steps are left at 0. */
struct SequenceDef
{
    bool active = false;
    int divisions = 16; // steps per whole note
    int steps = numStepsMax;
    int direction = 0; // 0 forward, 1 backward, 2 random
    std::vector<float> values;
};

struct SlotDef
{
    int type = 0;
    float x = 0.0f, y = 0.0f;
    SequenceDef xSequence {}, ySequence {};
    bool bypass = false;
};

struct PresetDef
{
    const char* name;
    bool midiFolder; // chosen by MIDI program number
    float inputDb, outputDb, dryWet;
    std::vector<SlotDef> slots; // slot 0 first; missing slots stay THRU
};

/** The factory library, in no particular order (the preset list sorts by name). */
const std::vector<PresetDef>& factoryPresets();

/** Puts a fresh processor into the preset's state. */
void applyPreset (const PresetDef& preset, BraidmixAudioProcessor& processor);

} // namespace Braidmix::tools
