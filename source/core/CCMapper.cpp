/*
 * Turns incoming MIDI controller messages into parameter changes and a randomizer trigger, and
 * keeps the map that says which controller drives which parameter. Message-thread edits
 * (setMapping, clearMapping, loadMap) change mapTree under treeLock and then call publish(), which
 * flattens the tree into a vector of Mapping and hands it to snapshots. processMidi on the audio
 * thread reads only snapshots.current(). It applies the last value each controller sent in the
 * block, and records the moved controller for MIDI learn. A rising controller 85 sets
 * randomTriggerRaised, which deliverRandomizerTrigger turns into a change message and
 * discardRandomizerTrigger drops.
 */
#include "CCMapper.h"

#include "ParameterGesture.h"

#include "PresetLibrary.h"

namespace qrv
{

const juce::Identifier CCMapper::mapType { "Braidmix_MIDI_MAP" };
// Each map child stores its controller number under this property, and map XML carries it as the
// attribute of the same name.
const juce::Identifier CCMapper::controllerKey { "cc" };

CCMapper::CCMapper (const juce::AudioProcessorValueTreeState& p) : knownParameters (p)
{
}

void CCMapper::discardRandomizerTrigger() { randomTriggerRaised.store (false); }

CCMapper::~CCMapper() = default;

void CCMapper::processMidi (const juce::MidiBuffer& midi, juce::AudioProcessorValueTreeState& parameters)
{
    // Controller values are 0..127, so -1 in this per-block table cannot be mistaken for a
    // received value.
    constexpr int numControllers = 128;
    int values[numControllers];
    std::fill (std::begin (values), std::end (values), -1);
    bool anyController = false;

    for (const auto event : midi)
    {
        const auto* data = event.data;
        // Control change on any channel: the low nibble (the channel) is masked off, and messages
        // shorter than three bytes are skipped.
        if (event.numBytes < 3 || (data[0] & 0xF0) != 0xB0)
            continue;

        const int number = data[1];
        // The bound keeps the index inside values; controller 123 is neither recorded for learning
        // nor applied.
        if (number >= numControllers || number == allNotesOffController)
            continue;
        // Controller 85 is never offered for learning, but its value is still kept below for the
        // trigger.
        if (number != randomizerController)
        {
            // lastController is stored before the release increment, so a reader that acquires
            // controllerMoves first sees this number or a later one.
            lastController.store (number);
            controllerMoves.fetch_add (1, std::memory_order_release);
        }
        values[number] = data[2]; // a later message of the same controller wins
        anyController = true;
    }

    // A missing 85 leaves -1 here, so the latch clears on any block without it as well as on a
    // value of 0. For example, blocks holding 85=127, then nothing, then 85=127 fire twice.
    if (values[randomizerController] < 1)
        randomTriggerLatch = false;

    // The loop goes by controller number, not arrival order, so each controller is applied once
    // per block with its last value.
    if (anyController && ! snapshots.current().empty())
        for (int number = 0; number < numControllers; ++number)
            if (values[number] != -1)
                applyController (number, values[number], parameters);

    // The trigger fires on the rising value whether or not mapped controllers were applied above.
    if (values[randomizerController] > 0 && ! randomTriggerLatch)
    {
        randomTriggerRaised.store (true);
        randomTriggerLatch = true;
    }
}

void CCMapper::applyController (int number, int value, juce::AudioProcessorValueTreeState& parameters)
{
    // Several parameters may share one controller, and each of them is set.
    for (const auto& mapping : snapshots.current())
    {
        if (mapping.controller != number)
            continue;
        // Mappings whose parameter the processor lacks are skipped; 0.007874016 scales 0..127 to
        // 0..1, e.g. 64 gives about 0.504.
        if (auto* parameter = parameters.getParameter (mapping.parameterId))
            Braidmix::ParameterGesture::setAsOne (*parameter, static_cast<float> (value) * 0.007874016f); // value / 127
    }
}

//==============================================================================
void CCMapper::publish()
{
    // Each child's type is the parameter ID, and tree order becomes snapshot order.
    auto snapshot = std::make_unique<Snapshot>();
    for (const auto child : mapTree)
        snapshot->push_back ({ child.getType().toString(), static_cast<int> (child[controllerKey]) });

    snapshots.publish (std::move (snapshot));
    // Counts every publish, including a loadMap that reproduces the same map.
    mapRevision.fetch_add (1);
}

void CCMapper::deliverRandomizerTrigger()
{
    // exchange reads and clears in one step, so each raised trigger yields at most one message.
    if (randomTriggerRaised.exchange (false))
        sendSynchronousChangeMessage();
}

namespace
{
    /** A controller number as a map file may give it: decimal digits only, 0..127; -1 otherwise
        (before, "abc" read as 0 and "1e20" as 1). */
    int controllerNumberOf (const juce::String& text)
    {
        // The length limit keeps getIntValue away from overflow: "007" reads as 7, but "0127"
        // gives -1.
        if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
            return -1;
        const auto number = text.getIntValue();
        return number <= 127 ? number : -1;
    }
} // namespace

void CCMapper::mapLastControllerTo (const juce::String& parameterId)
{
    // Before any controller has moved this stores -1, which matches no controller.
    setMapping (parameterId, lastController.load());
}

void CCMapper::mapControllerTo (const juce::String& parameterId, int controller)
{
    // Any negative number clears, not only -1.
    if (controller < 0)
        clearMapping (parameterId);
    else
        setMapping (parameterId, controller);
}

void CCMapper::setMapping (const juce::String& parameterId, int controller)
{
    if (parameterId.isEmpty())
        return;
    const juce::ScopedLock sl (treeLock);
    auto child = mapTree.getChildWithName (parameterId);
    // Nothing is published when the binding already exists, so mapRevision stays put.
    if (child.isValid() && child.hasProperty (controllerKey) && static_cast<int> (child[controllerKey]) == controller)
        return; // bound so already: the map, and so the stored state, stays as it was
    // A new parameter goes to the end of the tree, while an existing one keeps its place.
    if (! child.isValid())
    {
        child = juce::ValueTree (parameterId);
        mapTree.appendChild (child, nullptr);
    }
    // The controller is stored as given, including -1 from mapLastControllerTo, which no received
    // number can match.
    child.setProperty (controllerKey, controller, nullptr);
    publish();
}

void CCMapper::clearMapping (const juce::String& parameterId)
{
    if (parameterId.isEmpty())
        return;
    const juce::ScopedLock sl (treeLock);
    const auto child = mapTree.getChildWithName (parameterId);
    // An unmapped parameter leaves the map and revision unchanged.
    if (! child.isValid())
        return;
    mapTree.removeChild (child, nullptr);
    publish();
}

bool CCMapper::loadMap (const juce::XmlElement& xml)
{
    if (xml.getTagName() != mapType.toString())
        return false;

    // The new map is built apart from mapTree, so a rejected file leaves the current map
    // untouched.
    juce::ValueTree map (mapType);
    int entries = 0;
    for (const auto* entry : xml.getChildIterator())
    {
        if (entry->isTextElement())
            continue;
        // Counts every element, usable or not, so an all-unusable map can be told apart from an
        // empty one.
        ++entries;

        const auto& id = entry->getTagName();
        const auto number = controllerNumberOf (entry->getStringAttribute (controllerKey));
        if (knownParameters.getParameter (id) == nullptr || number < 0 || number == randomizerController
            || number == allNotesOffController)
            continue;

        // A repeated parameter reuses its child, so the last entry's number wins.
        auto child = map.getChildWithName (id);
        if (! child.isValid())
        {
            child = juce::ValueTree (id);
            map.appendChild (child, nullptr);
        }
        child.setProperty (controllerKey, number, nullptr);
    }
    // Three entries naming unknown parameters give false, while zero entries load as the empty
    // map.
    if (entries > 0 && map.getNumChildren() == 0)
        return false;

    const juce::ScopedLock sl (treeLock);
    mapTree = map;
    publish();
    return true;
}

std::unique_ptr<juce::XmlElement> CCMapper::createMapXml() const
{
    // The lock keeps XML from being made in the middle of an edit.
    const juce::ScopedLock sl (treeLock);
    return mapTree.createXml();
}

int CCMapper::getMappedController (const juce::String& parameterId) const
{
    if (parameterId.isEmpty())
        return -1;
    const juce::ScopedLock sl (treeLock);
    const auto child = mapTree.getChildWithName (parameterId);
    return child.isValid() ? static_cast<int> (child[controllerKey]) : -1;
}

int CCMapper::getNumMappings() const
{
    const juce::ScopedLock sl (treeLock);
    return mapTree.getNumChildren();
}

bool CCMapper::saveMapFile (const juce::File& file) const
{
    const auto xml = createMapXml();
    return xml != nullptr && xml->writeTo (file);
}

bool CCMapper::loadMapFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    // An unparsable document gives nullptr and so false; a wrong tag is refused by loadMap.
    const auto xml = Braidmix::PresetLibrary::parseDocument (file.loadFileAsString());
    return xml != nullptr && loadMap (*xml);
}

} // namespace qrv
