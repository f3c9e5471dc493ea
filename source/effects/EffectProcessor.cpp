/*
 * THRU's defaults: prepare and process do nothing, so the audio passes through untouched.
 */
#include "EffectProcessor.h"

namespace Braidmix
{

void EffectProcessor::prepare (double, int) {}

void EffectProcessor::process (juce::AudioBuffer<float>&, juce::AudioBuffer<float>&, juce::AudioPlayHead*) {}

} // namespace Braidmix
