/*
 * Turns the hand-written table of factory presets into parameter values on a
 * BraidmixAudioProcessor. Effect types are found by name at compile time, and small helpers build
 * each slot and sequence of the table. factoryPresets hands out the table. applyPreset writes one
 * preset through the processor's parameter state: per slot the type, X, Y, bypass and both
 * sequencers, then the three global levels. Values go in plain units and are normalised by each
 * parameter's own range, so the table stays readable as effect indices, decibels and percentages.
 */
#include "FactoryPresets.h"

#include "effects/modules/ModuleList.h"

#include <string_view>

namespace Braidmix::tools
{

namespace
{
    // Effect type indices, as stored in "fx_type_ctl_", found by the effects' names in the one
    // list of effects (a name no effect has does not compile).
    // clang-format off: the enum and the preset table are laid out by hand, one preset to a paragraph
    consteval int typeNamed (std::string_view name)
    {
        // The lookup runs at compile time, so typeIndexOf must be usable in a constant expression;
        // a negative index means no effect carries this name.
        const auto index = Braidmix::dsp::typeIndexOf (name);
        // Reaching the throw inside a consteval call makes the enclosing enumerator initialiser
        // non-constant, which stops the build.
        if (index < 0)
            throw "no effect has this name";
        return index;
    }

    // Each enumerator holds the effect's index in the module list, and applyPreset writes it, cast
    // to float, as the effect type parameter's plain value.
    enum Type
    {
        thru = typeNamed ("THRU"),
        panAmp = typeNamed ("PAN AMP"),
        pingPong = typeNamed ("PING-PONG"),
        metalizer = typeNamed ("METALIZER"),
        ringTrasher = typeNamed ("RING TRASHER"),
        chore = typeNamed ("CHORE"),
        drilla = typeNamed ("DRILLA"),
        peakEq = typeNamed ("PEAK EQ"),
        notchEq = typeNamed ("NOTCH EQ"),
        lpf = typeNamed ("LPF"),
        hpf = typeNamed ("HPF"),
        bpf = typeNamed ("BPF"),
        screamo = typeNamed ("SCREAMO"),
        botDelay = typeNamed ("BOT DELAY"),
        lofi = typeNamed ("LOFI"),
        verb = typeNamed ("VERB"),
        pitcha = typeNamed ("PITCHA"),
        ring = typeNamed ("RING"),
        phased = typeNamed ("PHASED"),
        saturate = typeNamed ("SATURATE"),
        fold = typeNamed ("FOLD"),
        transient = typeNamed ("TRANSIENT"),
        vowel = typeNamed ("VOWEL"),
        spectre = typeNamed ("SPECTRE")
    };

    // Delay times of the tempo delays: X picks a division, nearest(10 X + 1).
    constexpr float sixteenth = 0.4f, dottedSixteenth = 0.5f, eighth = 0.6f, dottedEighth = 0.7f, quarter = 0.8f;

    // Always marks the sequence active, and takes its step count from the number of values given:
    // seq (4, { 0.70f, 0.55f, 0.62f, 0.45f }) has 4 divisions and 4 steps, seq (8, { 0.15f, 0.85f
    // }) has 8 divisions and 2 steps.
    SequenceDef seq (int divisions, std::vector<float> values, int direction = 0)
    {
        return { true, divisions, (int) values.size(), direction, std::move (values) };
    }

    // A slot with fixed X and Y, default-constructed sequences and bypass off.
    SlotDef slot (int type, float x, float y) { return { type, x, y, {}, {}, false }; }

    // A slot whose X is sequenced and, if ys is given, its Y as well; passing {} for xs sequences
    // only Y, as in "Bitcrush Rhythm".
    SlotDef slot (int type, float x, float y, SequenceDef xs, SequenceDef ys = {})
    {
        return { type, x, y, std::move (xs), std::move (ys), false };
    }

    // Built once during static initialisation and never changed afterwards; entries keep this
    // order wherever factoryPresets is read.
    const std::vector<PresetDef> presets = {
        // A dub send: thinned input, dotted-eighth ping-pong, a darkening filter that breathes with
        // the bar, and a short room behind it.
        { "Dubbed1", false, 0.0f, -1.5f, 100.0f, { slot (hpf, 0.18f, 0.15f), slot (pingPong, dottedEighth, 0.55f), slot (lpf, 0.62f, 0.25f, seq (4, { 0.70f, 0.55f, 0.62f, 0.45f })), slot (verb, 0.45f, 0.25f) } },
        { "Dub Siren Space", false, 0.0f, -2.0f, 100.0f, { slot (bpf, 0.55f, 0.35f, seq (8, { 0.3f, 0.5f, 0.7f, 0.9f, 0.7f, 0.5f, 0.3f, 0.1f })), slot (pingPong, quarter, 0.6f), slot (verb, 0.7f, 0.35f) } },
        { "Tape Echo Wobble", false, 0.0f, -1.0f, 100.0f, { slot (chore, 0.15f, 0.2f), slot (botDelay, eighth, 0.45f), slot (lofi, 0.15f, 0.85f), slot (lpf, 0.58f, 0.2f) } },
        { "Robot Echoes", false, 0.0f, -2.0f, 100.0f, { slot (botDelay, dottedEighth, 0.6f), slot (vowel, 0.4f, 0.5f, seq (4, { 0.1f, 0.4f, 0.7f, 1.0f }, 2)), slot (verb, 0.5f, 0.3f) } },
        { "Stutter Grid", false, 0.0f, 0.0f, 100.0f, { slot (drilla, 0.5f, 0.0f, seq (16, { 0.2f, 0.2f, 0.5f, 0.5f, 0.2f, 0.8f, 0.2f, 0.5f }), seq (16, { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f })), slot (hpf, 0.1f, 0.1f) } },
        { "Drilla Build", false, 0.0f, 0.0f, 100.0f, { slot (drilla, 0.6f, 0.8f, seq (4, { 0.8f, 0.6f, 0.4f, 0.2f })), slot (hpf, 0.1f, 0.3f, seq (1, { 0.05f, 0.2f, 0.35f, 0.55f })) } },
        { "Gated Lowpass 16ths", false, 0.0f, -1.0f, 100.0f, { slot (lpf, 0.5f, 0.55f, seq (16, { 0.85f, 0.3f, 0.6f, 0.3f, 0.85f, 0.3f, 0.7f, 0.45f, 0.85f, 0.3f, 0.6f, 0.3f, 0.9f, 0.5f, 0.7f, 0.4f })), slot (saturate, 0.3f, 0.4f) } },
        { "Acid Squelch", false, 0.0f, -4.0f, 100.0f, { slot (screamo, 0.45f, 0.75f, seq (16, { 0.3f, 0.55f, 0.3f, 0.8f, 0.35f, 0.3f, 0.65f, 0.3f, 0.3f, 0.9f, 0.4f, 0.3f, 0.55f, 0.3f, 0.75f, 0.5f })), slot (saturate, 0.4f, 0.5f), slot (pingPong, sixteenth, 0.2f) } },
        { "Telephone", false, 0.0f, -2.0f, 100.0f, { slot (hpf, 0.55f, 0.2f), slot (lpf, 0.5f, 0.25f), slot (lofi, 0.3f, 0.6f), slot (saturate, 0.35f, 0.6f) } },
        { "Lofi Radio", false, 0.0f, -2.0f, 100.0f, { slot (bpf, 0.5f, 0.25f), slot (lofi, 0.45f, 0.5f), slot (saturate, 0.3f, 0.5f), slot (ring, 0.05f, 0.1f) } },
        { "Bitcrush Rhythm", false, 0.0f, -1.0f, 100.0f, { slot (lofi, 0.3f, 0.8f, {}, seq (16, { 0.9f, 0.2f, 0.6f, 0.2f, 0.9f, 0.35f, 0.2f, 0.5f })), slot (hpf, 0.12f, 0.1f) } },
        { "Vowel Talker", false, 0.0f, -1.0f, 100.0f, { slot (vowel, 0.3f, 0.4f, seq (8, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.6f }, 2)), slot (chore, 0.25f, 0.25f) } },
        { "Metal Room", false, 0.0f, -3.0f, 100.0f, { slot (metalizer, 0.3f, 0.4f), slot (verb, 0.55f, 0.35f) } },
        { "Ring Bells", false, 0.0f, -2.0f, 100.0f, { slot (ring, 0.7f, 0.5f), slot (verb, 0.75f, 0.4f) } },
        { "Trash Can", false, 0.0f, -6.0f, 100.0f, { slot (ringTrasher, 0.4f, 0.6f), slot (lpf, 0.6f, 0.2f), slot (transient, 0.3f, 0.5f) } },
        { "Octave Shimmer", false, 0.0f, -2.0f, 100.0f, { slot (pitcha, 1.0f, 0.35f), slot (verb, 0.85f, 0.5f), slot (peakEq, 0.7f, 0.6f) } },
        { "Sub Drop", false, 0.0f, -2.0f, 100.0f, { slot (pitcha, 0.0f, 0.5f), slot (lpf, 0.45f, 0.2f) } },
        { "Fifth Harmonizer", false, 0.0f, -2.0f, 100.0f, { slot (pitcha, 0.792f, 0.4f), slot (chore, 0.2f, 0.2f), slot (verb, 0.4f, 0.2f) } },
        { "Phase Sweep", false, 0.0f, 0.0f, 100.0f, { slot (phased, 0.5f, 0.6f, seq (2, { 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.7f, 0.5f, 0.3f })) } },
        { "Fold Fuzz", false, -2.0f, -6.0f, 100.0f, { slot (fold, 0.6f, 0.7f), slot (notchEq, 0.45f, 0.3f), slot (lpf, 0.7f, 0.15f) } },
        { "Warm Drive", false, 0.0f, -3.0f, 100.0f, { slot (saturate, 0.35f, 0.6f), slot (peakEq, 0.3f, 0.6f), slot (panAmp, 0.5f, 0.9f) } },
        { "Auto Pan 8ths", false, 0.0f, 0.0f, 100.0f, { slot (panAmp, 0.5f, 0.85f, seq (8, { 0.15f, 0.85f })) } },
        { "Tremolo Gate", false, 0.0f, 0.0f, 100.0f, { slot (panAmp, 0.5f, 0.85f, {}, seq (16, { 0.9f, 0.0f, 0.9f, 0.0f, 0.9f, 0.9f, 0.0f, 0.0f })) } },
        { "Transient Snap", false, 0.0f, 0.0f, 100.0f, { slot (transient, 0.35f, 0.6f), slot (bpf, 0.55f, 0.2f), slot (verb, 0.3f, 0.2f) } },
        { "Spectral Ghost", false, 0.0f, -3.0f, 100.0f, { slot (spectre, 0.4f, 0.5f), slot (verb, 0.8f, 0.45f) } },
        { "Notch Sweep", false, 0.0f, 0.0f, 100.0f, { slot (notchEq, 0.4f, 0.2f, seq (8, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f })) } },
        { "Band Hop", false, 0.0f, 0.0f, 100.0f, { slot (bpf, 0.5f, 0.55f, seq (16, { 0.3f, 0.5f, 0.7f, 0.4f, 0.6f, 0.8f, 0.35f, 0.65f }, 2)) } },
        { "Chorus Space", false, 0.0f, -1.0f, 100.0f, { slot (chore, 0.3f, 0.4f), slot (verb, 0.5f, 0.3f) } },
        { "Wide Ping Pong", false, 0.0f, -1.0f, 100.0f, { slot (pingPong, dottedSixteenth, 0.45f), slot (peakEq, 0.6f, 0.55f) } },
        { "Wobble Bass", false, 0.0f, -3.0f, 100.0f, { slot (lpf, 0.4f, 0.6f, seq (8, { 0.25f, 0.7f, 0.25f, 0.55f, 0.25f, 0.8f, 0.35f, 0.6f })), slot (saturate, 0.45f, 0.5f) } },
        { "Parallel Crunch", false, 0.0f, -2.0f, 50.0f, { slot (fold, 0.4f, 0.8f), slot (ringTrasher, 0.25f, 0.3f), slot (lpf, 0.65f, 0.15f) } },

        // Program changes select these, in natural order of their names: 0 "01 Clean" and so on.
        { "01 Clean", true, 0.0f, 0.0f, 100.0f, {} },
        { "02 Dub Throw", true, 0.0f, -1.5f, 100.0f, { slot (hpf, 0.2f, 0.15f), slot (pingPong, dottedEighth, 0.6f), slot (lpf, 0.6f, 0.25f), slot (verb, 0.5f, 0.3f) } },
        { "03 Stutter", true, 0.0f, 0.0f, 100.0f, { slot (drilla, 0.4f, 0.0f, {}, seq (16, { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f })) } },
        { "04 Big Space", true, 0.0f, -2.0f, 100.0f, { slot (chore, 0.2f, 0.2f), slot (verb, 0.9f, 0.55f) } },
        { "05 Crushed", true, 0.0f, -3.0f, 100.0f, { slot (lofi, 0.5f, 0.4f), slot (saturate, 0.45f, 0.6f), slot (hpf, 0.15f, 0.2f) } },
    };
    // clang-format on
} // namespace

// Hands out a reference to the namespace-scope table, so it stays valid for the whole run, and no
// copy is made per call.
const std::vector<PresetDef>& factoryPresets() { return presets; }

void applyPreset (const PresetDef& preset, BraidmixAudioProcessor& p)
{
    // Takes a plain value in the parameter's own units and normalises it with that parameter's
    // range before notifying the host; the id must name a parameter in parameterState, which only
    // the assertion checks.
    auto set = [&p] (const juce::String& id, float value) {
        auto* parameter = p.parameterState().getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    // Only as many slots as the preset lists are written, capped at numSlots: "01 Clean" has none,
    // so every slot keeps the type, X, Y and sequences it already had, and only the global levels
    // change.
    for (size_t s = 0; s < preset.slots.size() && s < (size_t) numSlots; ++s)
    {
        const auto& def = preset.slots[s];
        const auto slot = (int) s;
        // Slot s of the preset always lands in processor slot s; a preset with two slots fills
        // slots 0 and 1 and leaves the rest untouched.
        set (slotParameterId (effectType, slot), (float) def.type);
        set (slotParameterId (xControl, slot), def.x);
        set (slotParameterId (yControl, slot), def.y);
        set (slotParameterId (bypass, slot), def.bypass ? 1.0f : 0.0f);

        // Both sequencers of the slot go through this one lambda so that X and Y are written the
        // same way, each with its own parameter set and axis.
        auto setSequence = [&] (const SequenceDef& sequence, SlotParameter active, SlotParameter divisions,
                                SlotParameter steps, SlotParameter direction, Axis axis) {
            set (slotParameterId (active, slot), sequence.active ? 1.0f : 0.0f);
            set (slotParameterId (divisions, slot), (float) sequence.divisions);
            // A step count below 2 is written as 2: a sequence given one value would still run 2
            // steps.
            set (slotParameterId (steps, slot), (float) std::max (2, sequence.steps));
            set (slotParameterId (direction, slot), (float) sequence.direction);
            // Only the values the sequence lists are written, at most numStepsMax of them; steps
            // past the list keep whatever step values the processor held before, so a 4-value
            // sequence leaves steps 4 and up unchanged.
            for (size_t k = 0; k < sequence.values.size() && k < (size_t) numStepsMax; ++k)
                p.setStepValue (axis, s, k, sequence.values[k]);
        };
        setSequence (def.xSequence, xSequenceActive, xSequenceDivisions, xSequenceSteps, xSequenceDirection,
                     Axis::x);
        setSequence (def.ySequence, ySequenceActive, ySequenceDivisions, ySequenceSteps, ySequenceDirection,
                     Axis::y);
    }

    // The global parameters use their idPrefix alone as the id, with no slot number appended;
    // these three are written after the slots and are written for every preset.
    set (globalParameterTable[inputAmp].idPrefix, preset.inputDb);
    set (globalParameterTable[outputAmp].idPrefix, preset.outputDb);
    set (globalParameterTable[dryWet].idPrefix, preset.dryWet);
}

} // namespace Braidmix::tools
