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
        return juce::jlimit (2, numStepsMax, juce::roundToInt (parameters.steps->load()));
    }

    /** The pad's value with the host's modulation, within 0..1. */
    float padValue (const std::atomic<float>* constantValue, const std::atomic<float>* modulation) noexcept
    {
        return ParameterModulation::apply (constantValue->load(), modulation, 0.0f, 1.0f);
    }
} // namespace

EffectSlot::EffectSlot (const std::atomic<float>* x, const std::atomic<float>* y, const std::atomic<float>* bypass,
                        SequencerParameterSet xSeq, SequencerParameterSet ySeq, const std::atomic<float>* xMod,
                        const std::atomic<float>* yMod)
    : xValue (x),
      yValue (y),
      bypassValue (bypass),
      xModulation (xMod),
      yModulation (yMod),
      xSequence (xSeq),
      ySequence (ySeq),
      controlBuffer (2, 512)
{
    controlBuffer.clear();

    effects.reserve (numEffectTypes);
    for (int type = 0; type < numEffectTypes; ++type)
        effects.push_back (createEffectProcessor (type));
}

void EffectSlot::setHighQuality (bool high) noexcept
{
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

    for (auto& sequencer : sequencers)
    {
        sequencer.setSampleRate (sampleRate);
        sequencer.reset();
    }

    const auto capacity = maximumBlockSize + blockMargin;
    if (controlBuffer.getNumChannels() != 2 || controlBuffer.getNumSamples() != capacity)
        controlBuffer.setSize (2, capacity);
    controlBuffer.clear();
}

void EffectSlot::reset() noexcept
{
    for (auto& effect : effects)
        effect->reset();

    for (auto& sequencer : sequencers)
        sequencer.reset();

    for (auto& line : alignment)
        line.reset();
    for (auto& line : controlAlignment)
        line.reset();

    controlBuffer.clear();
}

int EffectSlot::axisValues (AxisValues& values, const std::atomic<float>* constantValue,
                            const std::atomic<float>* modulation, const SequencerParameterSet& parameters,
                            const StepRow& steps, bool padPlaysToo) noexcept
{
    if (! isSequenced (parameters))
    {
        values[0] = padValue (constantValue, modulation);
        return 1;
    }

    // Every direction plays only the first `steps` steps; equal values need asking once.
    auto count = stepCount (parameters);
    for (int k = 0; k < count; ++k)
        values[(size_t) k] = juce::jlimit (0.0f, 1.0f, steps[(size_t) k].load());
    if (padPlaysToo)
        values[(size_t) count++] = padValue (constantValue, modulation);
    std::sort (values.begin(), values.begin() + count);
    return (int) (std::unique (values.begin(), values.begin() + count) - values.begin());
}

double EffectSlot::tailSeconds (int typeIndex, const StepRow& xSteps, const StepRow& ySteps, double bpm,
                                double sampleRate, bool padsPlayToo) const noexcept
{
    if (bypassValue->load() > 0.5f)
        return 0.0;

    AxisValues xs {}, ys {};
    const auto numX = axisValues (xs, xValue, xModulation, xSequence, xSteps, padsPlayToo);
    const auto numY = axisValues (ys, yValue, yModulation, ySequence, ySteps, padsPlayToo);
    const auto tail = effectTable[(size_t) juce::jlimit (0, numEffectTypes - 1, typeIndex)].tailSeconds;

    double longest = 0.0;
    for (int i = 0; i < numX; ++i)
        for (int j = 0; j < numY && longest < dsp::endlessTail; ++j)
            longest = std::max (longest, tail ({ xs[(size_t) i], ys[(size_t) j], bpm, sampleRate }));
    return longest;
}

void EffectSlot::fillControls (int channel, const std::atomic<float>* constantValue,
                               const std::atomic<float>* modulation, const SequencerParameterSet& parameters,
                               StepSequencer& sequencer, int n, juce::AudioPlayHead* playHead,
                               const SequencerTrigger& trigger)
{
    sequencer.setDivisions (juce::jlimit (1, 16, juce::roundToInt (parameters.divisions->load())));
    sequencer.setSteps (stepCount (parameters));
    sequencer.setDirection (juce::roundToInt (parameters.direction->load()));

    auto* out = controlBuffer.getWritePointer (channel);
    if (! isSequenced (parameters))
    {
        juce::FloatVectorOperations::fill (out, padValue (constantValue, modulation), n);
        return;
    }

    using Source = SequencerTrigger::Segment::Source;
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
                juce::FloatVectorOperations::fill (part, padValue (constantValue, modulation), segment.length);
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
    const auto slotDelay = delaying && ! ownDelay;
    if (ownDelay)
        for (int c = 0; c < channels; ++c)
            alignment[(size_t) c].feed (buffer.getReadPointer (c), n);

    if (! bypassed)
    {
        fillControls (0, xValue, xModulation, xSequence, sequencers[0], n, playHead, trigger);
        fillControls (1, yValue, yModulation, ySequence, sequencers[1], n, playHead, trigger);
        if (delaying)
            for (int c = 0; c < 2; ++c)
                controlAlignment[(size_t) c].process (controlBuffer.getWritePointer (c), n);

        // The control buffer is a view of exactly n samples so the effect sees a block of n.
        juce::AudioBuffer<float> controls (controlBuffer.getArrayOfWritePointers(), 2, n);
        effect.process (buffer, controls, playHead);
    }

    if (slotDelay)
        for (int c = 0; c < channels; ++c)
            alignment[(size_t) c].process (buffer.getWritePointer (c), n);
}

} // namespace Braidmix
