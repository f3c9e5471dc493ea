#include "EffectSlot.h"

#include "ParameterModulation.h"
#include "effects/EffectTable.h"

namespace Braidmix
{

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

void EffectSlot::prepare (double sampleRate, int maximumBlockSize)
{
    for (auto& effect : effects)
        effect->prepare (sampleRate, maximumBlockSize);

    for (auto& sequencer : sequencers)
        sequencer.setSampleRate (sampleRate);

    const auto capacity = maximumBlockSize + blockMargin;
    if (controlBuffer.getNumChannels() != 2 || controlBuffer.getNumSamples() != capacity)
        controlBuffer.setSize (2, capacity);
    controlBuffer.clear();
}

void EffectSlot::fillControls (int channel, const std::atomic<float>* constantValue,
                               const std::atomic<float>* modulation, const SequencerParameterSet& parameters,
                               StepSequencer& sequencer, int n, juce::AudioPlayHead* playHead)
{
    sequencer.setDivisions (juce::jlimit (1, 16, juce::roundToInt (parameters.divisions->load())));
    sequencer.setSteps (juce::jlimit (2, numStepsMax, juce::roundToInt (parameters.steps->load())));
    sequencer.setDirection (juce::roundToInt (parameters.direction->load()));

    auto* out = controlBuffer.getWritePointer (channel);
    if (parameters.active->load() > 0.5f)
        sequencer.fill (out, n, playHead);
    else
        juce::FloatVectorOperations::fill (out, ParameterModulation::apply (constantValue->load(), modulation, 0.0f, 1.0f),
                                           n);
}

void EffectSlot::process (juce::AudioBuffer<float>& buffer, int typeIndex, juce::AudioPlayHead* playHead)
{
    if (bypassValue->load() > 0.5f)
        return;

    const auto n = buffer.getNumSamples();
    fillControls (0, xValue, xModulation, xSequence, sequencers[0], n, playHead);
    fillControls (1, yValue, yModulation, ySequence, sequencers[1], n, playHead);

    // The control buffer is a view of exactly n samples so the effect sees a block of n.
    juce::AudioBuffer<float> controls (controlBuffer.getArrayOfWritePointers(), 2, n);
    effects[(size_t) juce::jlimit (0, numEffectTypes - 1, typeIndex)]->process (buffer, controls, playHead);
}

} // namespace Braidmix
