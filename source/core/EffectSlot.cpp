/*
 * Runs one position of the chain. It holds a processor for every effect type and processes each
 * block with the one the Type index selects. Each axis gets its own channel of controlBuffer,
 * filled either with the pad value or with the step sequencer's output, segment by segment as
 * SequencerTrigger divides the block. In High quality (latched at prepare) the audio passes
 * through a fixed alignment delay, and the controls through a delay that grows with chain
 * position. tailSeconds asks the effect table's tail function about every pair of distinct x and y
 * values the slot can play and keeps the longest.
 */
#include "EffectSlot.h"

#include "ParameterModulation.h"
#include "effects/EffectTable.h"
#include "effects/dsp/Tail.h"

#include <algorithm>

namespace Braidmix
{

namespace
{
    /** Whether the sequence, not the pad, plays this axis. */
    bool isSequenced (const SequencerParameterSet& parameters) noexcept
    {
        return parameters.active->load() > 0.5f;
    }

    /** How many of its steps the sequence plays: 2 to 16. */
    int stepCount (const SequencerParameterSet& parameters) noexcept
    {
        // Rounds, then clamps, so a steps value of 1.4 still plays 2 steps.
        return juce::jlimit (2, numStepsMax, juce::roundToInt (parameters.steps->load()));
    }

    /** The pad's value with the host's modulation, within 0..1. */
    float padValue (const std::atomic<float>* constantValue, const std::atomic<float>* modulation) noexcept
    {
        return ParameterModulation::apply (constantValue->load(), modulation, 0.0f, 1.0f);
    }
} // namespace

EffectSlot::EffectSlot (const PerAxis<AxisControls>& axisControls, const std::atomic<float>* bypass)
    : axes (axisControls), bypassValue (bypass), controlBuffer (2, 512)
{
    controlBuffer.clear();

    // Every type is built up front, so process only picks one by index when Type changes.
    effects.reserve (numEffectTypes);
    for (int type = 0; type < numEffectTypes; ++type)
        effects.push_back (createEffectProcessor (type));
}

void EffectSlot::setHighQuality (bool high) noexcept
{
    // Delay lengths read this only in prepare, through delaying, so the slot's own alignment
    // changes from the next prepare.
    highQuality = high;
    for (auto& effect : effects)
        effect->setHighQuality (high);
}

void EffectSlot::prepare (double sampleRate, int maximumBlockSize, int chainPosition)
{
    for (auto& effect : effects)
        effect->prepare (sampleRate, maximumBlockSize);

    delaying = highQuality;
    for (auto& line : alignment)
        line.setDelay (delaying ? dsp::highQualityLatency : 0);
    for (auto& line : controlAlignment)
        line.setDelay (delaying ? chainPosition * dsp::highQualityLatency : 0);

    for (auto& sequencer : sequencers.values)
    {
        sequencer.setSampleRate (sampleRate);
        sequencer.reset();
    }

    // process writes n samples per channel here, so capacity must cover the largest block, with
    // blockMargin to spare; resizing happens only when the size differs.
    const auto capacity = maximumBlockSize + blockMargin;
    if (controlBuffer.getNumChannels() != 2 || controlBuffer.getNumSamples() != capacity)
        controlBuffer.setSize (2, capacity);
    controlBuffer.clear();
}

void EffectSlot::reset() noexcept
{
    for (auto& effect : effects)
        effect->reset();

    for (auto& sequencer : sequencers.values)
        sequencer.reset();

    for (auto& line : alignment)
        line.reset();
    for (auto& line : controlAlignment)
        line.reset();

    controlBuffer.clear();
}

int EffectSlot::axisValues (AxisValues& values, const AxisControls& controls, const StepRow& steps,
                            bool padPlaysToo) noexcept
{
    if (! isSequenced (controls.sequence))
    {
        values[0] = padValue (controls.pad, controls.modulation);
        return 1;
    }

    // Every direction plays only the first `steps` steps; equal values need asking once.
    auto count = stepCount (controls.sequence);
    for (int k = 0; k < count; ++k)
        values[(size_t) k] = juce::jlimit (0.0f, 1.0f, steps[(size_t) k].load());
    // Example: steps 0.2, 0.5, 0.2 plus pad 0.5 sort to 0.2, 0.2, 0.5, 0.5, and unique leaves 2
    // values.
    if (padPlaysToo)
        values[(size_t) count++] = padValue (controls.pad, controls.modulation);
    std::sort (values.begin(), values.begin() + count);
    return (int) (std::unique (values.begin(), values.begin() + count) - values.begin());
}

double EffectSlot::tailSeconds (int typeIndex, const PerAxis<const StepRow*>& steps, double bpm, double sampleRate,
                                bool padsPlayToo) const noexcept
{
    // A bypassed slot adds no tail.
    if (bypassValue->load() > 0.5f)
        return 0.0;

    PerAxis<AxisValues> values {};
    PerAxis<int> counts {};
    for (auto axis : bothAxes)
        counts[axis] = axisValues (values[axis], axes[axis], *steps[axis], padsPlayToo);
    const auto tail = effectTable[(size_t) juce::jlimit (0, numEffectTypes - 1, typeIndex)].tailSeconds;

    double longest = 0.0;
    // Takes the longest tail over all x–y pairs; once a pair is endless the inner loop stops
    // asking.
    for (int i = 0; i < counts[Axis::x]; ++i)
        for (int j = 0; j < counts[Axis::y] && longest < dsp::endlessTail; ++j)
            longest = std::max (longest,
                                tail ({ values[Axis::x][(size_t) i], values[Axis::y][(size_t) j], bpm, sampleRate }));
    return longest;
}

void EffectSlot::fillControls (Axis axis, int n, juce::AudioPlayHead* playHead, const SequencerTrigger& trigger)
{
    const auto& controls = axes[axis];
    const auto& parameters = controls.sequence;
    auto& sequencer = sequencers[axis];
    const auto channel = (int) axis;

    // Sequencer settings are refreshed each block, so parameter changes apply from the next block.
    sequencer.setDivisions (juce::jlimit (1, 16, juce::roundToInt (parameters.divisions->load())));
    sequencer.setSteps (stepCount (parameters));
    sequencer.setDirection (juce::roundToInt (parameters.direction->load()));

    auto* out = controlBuffer.getWritePointer (channel);
    // In pad mode the whole block holds the pad value and the trigger's segments are ignored.
    if (! isSequenced (parameters))
    {
        juce::FloatVectorOperations::fill (out, padValue (controls.pad, controls.modulation), n);
        return;
    }

    using Source = SequencerTrigger::Segment::Source;
    // Segments write at their own offsets into out. A host segment follows the play head, a clock
    // segment starts from its clock position at the trigger's tempo, and a pad segment holds the
    // pad value.
    trigger.forEachSegment ([&] (const SequencerTrigger::Segment& segment) {
        auto* part = out + segment.start;
        switch (segment.source)
        {
            case Source::host:
                // Only ever the piece's opening samples, so the host's position is their own.
                jassert (segment.start == 0);
                sequencer.fill (part, segment.length, playHead);
                break;
            case Source::clock:
                sequencer.fillFrom (part, segment.length, segment.clockPosition, trigger.tempo());
                break;
            case Source::pad:
                juce::FloatVectorOperations::fill (part, padValue (controls.pad, controls.modulation), segment.length);
                break;
        }
    });
}

void EffectSlot::process (juce::AudioBuffer<float>& buffer, int typeIndex, juce::AudioPlayHead* playHead,
                          const SequencerTrigger& trigger)
{
    const auto n = buffer.getNumSamples();
    const auto bypassed = bypassValue->load() > 0.5f;
    auto& effect = *effects[(size_t) juce::jlimit (0, numEffectTypes - 1, typeIndex)];

    const auto channels = std::min (2, buffer.getNumChannels());
    // High quality: the slot's delay, after the effect unless the effect delays by itself.
    const auto ownDelay = delaying && ! bypassed && effect.delaysInHighQuality();
    // While delaying, exactly one of the two holds, so a bypassed slot still delays by the latency
    // and the chain's total stays the same.
    const auto slotDelay = delaying && ! ownDelay;
    // When the effect supplies the delay itself, the alignment lines still receive the input,
    // without changing the buffer.
    if (ownDelay)
        for (int c = 0; c < channels; ++c)
            alignment[(size_t) c].feed (buffer.getReadPointer (c), n);

    if (! bypassed)
    {
        for (auto axis : bothAxes)
            fillControls (axis, n, playHead, trigger);
        // Controls are delayed after filling so the effect reads them in step with audio already
        // delayed by earlier slots.
        if (delaying)
            for (int c = 0; c < 2; ++c)
                controlAlignment[(size_t) c].process (controlBuffer.getWritePointer (c), n);

        // The control buffer is a view of exactly n samples so the effect sees a block of n.
        juce::AudioBuffer<float> controls (controlBuffer.getArrayOfWritePointers(), 2, n);
        effect.process (buffer, controls, playHead);
    }

    // The slot's delay comes after the effect, or on the untouched buffer when bypassed.
    if (slotDelay)
        for (int c = 0; c < channels; ++c)
            alignment[(size_t) c].process (buffer.getWritePointer (c), n);
}

} // namespace Braidmix
