#pragma once

#include "Axis.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace Braidmix
{

constexpr int numSlots = 6;
constexpr int numStepsMax = 16;

/** How a parameter's value reads as text. */
enum class ValueTextKind
{
    frameworkDefault, // JUCE's default for a float of that interval
    integer, // "7"
    onOff, // "ON" / "OFF"
    rate, // "1/16"
    direction, // "-->", "<--", "???"
    decibels, // "-INF dB", "+0.00 dB"
    percent // "100.00 %"
};

struct ParameterSpec
{
    const char* idPrefix; // per slot: followed by the slot index; global: the whole ID
    const char* name; // per slot: "FX n " is put in front
    const char* label;
    float minimum, maximum, interval, skew, defaultValue;
    ValueTextKind textKind;
};

/** The twelve parameters of every slot, in host order. */
enum SlotParameter
{
    xControl,
    yControl,
    effectType,
    bypass,
    xSequenceActive,
    xSequenceDivisions,
    xSequenceSteps,
    xSequenceDirection,
    ySequenceActive,
    ySequenceDivisions,
    ySequenceSteps,
    ySequenceDirection,
    numSlotParameters
};

/** The kinds of a slot's parameters that belong to one axis. */
struct AxisParameterKinds
{
    SlotParameter control, sequenceActive, sequenceDivisions, sequenceSteps, sequenceDirection;
};

inline constexpr PerAxis<AxisParameterKinds> axisParameterKinds { { {
    { xControl, xSequenceActive, xSequenceDivisions, xSequenceSteps, xSequenceDirection },
    { yControl, ySequenceActive, ySequenceDivisions, ySequenceSteps, ySequenceDirection },
} } };

inline constexpr std::array<ParameterSpec, numSlotParameters> slotParameterTable { {
    { "x_ctl_", "X", "", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, ValueTextKind::frameworkDefault },
    { "y_ctl_", "Y", "", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, ValueTextKind::frameworkDefault },
    { "fx_type_ctl_", "Type", "", 0.0f, 23.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::integer },
    { "bypass_", "Bypass", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::onOff },
    { "x_seq_active_", "X Seq Active", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::onOff },
    { "x_seq_divisions_", "X Seq Rate", "", 1.0f, 16.0f, 1.0f, 1.0f, 16.0f, ValueTextKind::rate },
    { "x_seq_steps_", "X Seq Steps", "", 2.0f, (float) numStepsMax, 1.0f, 1.0f, (float) numStepsMax, ValueTextKind::integer },
    { "x_seq_direction_", "X Seq Direction", "", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::direction },
    { "y_seq_active_", "Y Seq Active", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::onOff },
    { "y_seq_divisions_", "Y Seq Rate", "", 1.0f, 16.0f, 1.0f, 1.0f, 16.0f, ValueTextKind::rate },
    { "y_seq_steps_", "Y Seq Steps", "", 2.0f, (float) numStepsMax, 1.0f, 1.0f, (float) numStepsMax, ValueTextKind::integer },
    { "y_seq_direction_", "Y Seq Direction", "", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, ValueTextKind::direction },
} };

/** The three global parameters, created after the 72 slot parameters. */
enum GlobalParameter
{
    inputAmp,
    outputAmp,
    dryWet,
    numGlobalParameters
};

inline constexpr std::array<ParameterSpec, numGlobalParameters> globalParameterTable { {
    { "Input_Amp", "Input Amp", "dB", -70.0f, 6.0f, 0.001f, 1.5f, 0.0f, ValueTextKind::decibels },
    { "Output_Amp", "Output Amp", "dB", -70.0f, 6.0f, 0.001f, 1.5f, 0.0f, ValueTextKind::decibels },
    { "Dry_Wet", "Dry/Wet", "%", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, ValueTextKind::percent },
} };

constexpr int numParameters = numSlots * numSlotParameters + numGlobalParameters;

/** "x_ctl_3" for (xControl, 3). */
juce::String slotParameterId (SlotParameter kind, int slot);

/** The value text of a parameter of the given kind; frameworkDefault uses the interval's decimals. */
juce::String valueToText (ValueTextKind kind, float value, float interval);

/** The value a text of valueToText stands for (the inverse, so texts typed into a host round-trip);
    plain numbers are read as values too. Not clamped: the parameter's range does that. */
float textToValue (ValueTextKind kind, const juce::String& text);

/** A parameter object built from one row of a table; name is the full host-visible name. */
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterSpec& spec, const juce::String& id,
                                                             const juce::String& name);

} // namespace Braidmix
