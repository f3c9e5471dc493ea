/*
 * Resolves a saved state XML into a StateSnapshot of plain values once, so the audio thread only
 * copies them. The parameters, sequence data and metadata are each optional. Each has-flag records
 * whether its section was present, so whoever applies the snapshot can leave an absent part alone.
 */
#include "StateSnapshot.h"

namespace Braidmix
{

std::unique_ptr<StateSnapshot> StateSnapshot::resolve (const juce::XmlElement& xml,
                                                       const juce::AudioProcessorValueTreeState& parameters)
{
    const auto tree = juce::ValueTree::fromXml (xml);
    // XML that is not a tree, or a tree with another root type, gives null rather than an empty
    // snapshot.
    if (! tree.isValid() || ! tree.hasType (StateDocument::rootType))
        return nullptr;

    auto snapshot = std::make_unique<StateSnapshot>();

    if (const auto params = tree.getChildWithName (StateDocument::parametersType); params.isValid())
    {
        snapshot->hasParameters = true;
        // Each ranged parameter gets one value, in getParameters() order. Parameters that are not
        // ranged get no entry.
        for (auto* p : parameters.processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (parameter == nullptr)
                continue;

            // As when the tree replaces the parameters' state: the last PARAM of an ID counts, and a
            // parameter without one (or without a value) takes its default.
            const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
            auto value = defaultValue;
            // For every parameter the method scans all PARAM children.
            for (const auto child : params)
                if (child[StateDocument::parameterIdKey].toString() == parameter->paramID)
                    value = child.hasProperty (StateDocument::parameterValueKey)
                                ? StateDocument::sanitisedValue (*parameter, child[StateDocument::parameterValueKey])
                                : defaultValue;
            snapshot->parameterValues.push_back (value);
        }
    }

    if (const auto sequence = tree.getChildWithName (StateDocument::sequenceDataType); sequence.isValid())
    {
        snapshot->hasSequenceData = true;
        // All six slots of both axes are filled. A missing or unreadable key reads as an all-zero
        // row.
        for (int slot = 0; slot < numSlots; ++slot)
            for (auto axis : bothAxes)
                snapshot->steps[axis][(size_t) slot] = StateDocument::readStepRow (sequence[StateDocument::sequenceKey (slot, axis)]);
    }

    if (const auto metadata = tree.getChildWithName (StateDocument::metadataType); metadata.isValid())
    {
        snapshot->hasMetadata = true;
        // A Metadata element without the key gives an empty name and is still marked present.
        snapshot->presetName = metadata[StateDocument::presetNameKey].toString();
    }

    return snapshot;
}

} // namespace Braidmix
