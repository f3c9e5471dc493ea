#pragma once

#include "StateDocument.h"

#include <memory>
#include <vector>

namespace Braidmix
{

/**
    A preset document resolved into plain values, so it can be applied from the audio thread without
    parsing anything or touching the heap. Applying it has the same result as applying the document
    without MIDI map and view modes.
*/
struct StateSnapshot
{
    /** Null when the element is not a state document. */
    static std::unique_ptr<StateSnapshot> resolve (const juce::XmlElement& xml,
                                                   const juce::AudioProcessorValueTreeState& parameters);

    bool hasParameters = false;
    std::vector<float> parameterValues; // in the processor's parameter order, in the parameters' own units

    bool hasSequenceData = false;
    PerAxis<std::array<StateDocument::StepRow, numSlots>> steps {};

    bool hasMetadata = false;
    juce::String presetName;
};

} // namespace Braidmix
