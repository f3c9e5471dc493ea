#pragma once

#include "Axis.h"
#include "SequencerParameterSet.h"
#include "SequencerTrigger.h"
#include "StepSequencer.h"
#include "effects/EffectProcessor.h"
#include "effects/dsp/Oversampled.h"
#include "effects/dsp/SampleDelay.h"

#include <array>
#include <memory>
#include <vector>

namespace Braidmix
{

/** What one axis (X or Y) of a slot reads from the parameters. */
struct AxisControls
{
    const std::atomic<float>* pad = nullptr; // the pad's value, played when the sequence is off
    const std::atomic<float>* modulation = nullptr; // the host's offset to the pad; may be null
    SequencerParameterSet sequence;
};

/**
    One position of the chain: its 24 effect objects (all alive and prepared, so a type change
    allocates nothing), its X and Y step sequencers and the control buffer it hands its effect.
*/
class EffectSlot
{
public:
    EffectSlot (const PerAxis<AxisControls>& axes, const std::atomic<float>* bypassValue);

    /** chainPosition: how many slots come before this one, each delaying the audio that reaches
        it by dsp::highQualityLatency in High quality. */
    void prepare (double sampleRate, int maximumBlockSize, int chainPosition = 0);

    /** Standard or High quality for every effect of the slot, from the next prepare(). In High the
        slot delays by dsp::highQualityLatency whatever it holds: the shapers through their filters,
        everything else (bypass included) through the slot's own delay after the effect, so the
        chain's delay never changes with what it holds. X and Y are delayed as much as the audio
        that reaches the effect, so steps, notes and pad moves land on the music they landed on in
        Standard. */
    void setHighQuality (bool high) noexcept;

    /** Clears every effect's memory and the sequencers' positions, as prepare() does, without
        resizing anything: safe on the audio thread while processing is stopped. */
    void reset() noexcept;

    /** Runs the block through the effect of the given type, unless the slot is bypassed; the
        trigger says which samples of a running sequence follow the host, a note or the pad. */
    void process (juce::AudioBuffer<float>& buffer, int typeIndex, juce::AudioPlayHead* playHead,
                  const SequencerTrigger& trigger);

    /** One sequence's 16 step values as the processor shares them. */
    using StepRow = std::array<std::atomic<float>, numStepsMax>;

    /**
        How long the slot sounds on once its input stops, at its current settings (any thread):
        nothing when bypassed, otherwise the longest tail of the effect of that type over every X
        and Y it can play, the steps of a running sequence or the pad's value with the host's
        modulation; both when the pads play between notes (the Gate trigger).
    */
    double tailSeconds (int typeIndex, const PerAxis<const StepRow*>& steps, double bpm, double sampleRate,
                        bool padsPlayToo) const noexcept;

    StepSequencer& getSequencer (Axis axis) noexcept { return sequencers[axis]; }
    EffectProcessor& getEffect (int typeIndex) noexcept { return *effects[(size_t) typeIndex]; }
    const juce::AudioBuffer<float>& getControlBuffer() const noexcept { return controlBuffer; }

private:
    /** The steps of a sequence, and its pad value. */
    using AxisValues = std::array<double, numStepsMax + 1>;

    /** The values one axis can take: the steps of its running sequence (and the pad's value too
        if padPlaysToo), or its pad value. */
    static int axisValues (AxisValues& values, const AxisControls& controls, const StepRow& steps,
                           bool padPlaysToo) noexcept;

    /** The axis's control channel (0 X, 1 Y) for n samples, from its pad or its sequencer. */
    void fillControls (Axis axis, int n, juce::AudioPlayHead* playHead, const SequencerTrigger& trigger);

    PerAxis<AxisControls> axes;
    const std::atomic<float>* bypassValue;
    juce::AudioBuffer<float> controlBuffer;
    std::vector<std::unique_ptr<EffectProcessor>> effects;
    PerAxis<StepSequencer> sequencers;

    bool highQuality = false; // as last set
    bool delaying = false; // High quality, as of the last prepare
    // The slot's own delay in High quality: the effect's output, or the input while a shaper
    // delays by itself, so a type that needs it finds the recent past there, whichever type
    // played before.
    std::array<dsp::SampleDelay<float, dsp::highQualityLatency>, 2> alignment;
    // X and Y in High quality, as late as the audio the slots before this one delayed.
    std::array<dsp::SampleDelay<float, (numSlots - 1) * dsp::highQualityLatency>, 2> controlAlignment;
};

} // namespace Braidmix
