#pragma once

#include "SnapshotHandoff.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace qrv
{

/**
    MIDI learn: binds controller numbers to parameters ("x_ctl_2" follows controller 74) and turns
    the rising value of controller 85 into a randomizer trigger, announced as a change message.

    The map is edited on the message thread as a ValueTree of type "Braidmix_MIDI_MAP" (one child per
    mapped parameter, named by its ID, with the property "cc"). The audio thread never reads that
    tree: each edit publishes an immutable copy that the audio thread picks up at its next block
    without waiting on anything, and old copies are freed on the message thread.

    The audio thread only raises a flag for the trigger; a message-thread timer turns it into the
    change message (posting a message from the audio thread would take the message queue's lock).
*/
class CCMapper final : public juce::ChangeBroadcaster
{
public:
    static constexpr int randomizerController = 85;
    static constexpr int allNotesOffController = 123;
    static const juce::Identifier mapType, controllerKey;

    /** Maps can only name parameters that exist among these. */
    explicit CCMapper (const juce::AudioProcessorValueTreeState& parameters);
    ~CCMapper() override;

    //==============================================================================
    // Audio thread

    /** Applies the last value of every mapped controller in the block and raises the randomizer trigger. */
    void processMidi (const juce::MidiBuffer& midi, juce::AudioProcessorValueTreeState& parameters);

    /** Sets every parameter mapped to the controller to value / 127. */
    void applyController (int number, int value, juce::AudioProcessorValueTreeState& parameters);

    //==============================================================================
    // Message thread

    /** Binds the parameter to the controller moved last (-1, matching nothing, before any was moved). */
    void mapLastControllerTo (const juce::String& parameterId);
    /** Binds the parameter to a controller; -1 removes its mapping. */
    void mapControllerTo (const juce::String& parameterId, int controller);
    void clearMapping (const juce::String& parameterId);

    /**
        Replaces the whole map with the usable entries of a "Braidmix_MIDI_MAP" element: those that
        name an existing parameter and whose "cc" is a controller number 0..127 written in decimal
        digits, other than the randomizer's 85 and 123 (all notes off, never applied). Of several
        entries for one parameter the last counts. False, and no change, for another element and for
        a map whose entries are all unusable; a map without entries is the empty map.
    */
    bool loadMap (const juce::XmlElement& xml);

    /** The map as XML, for the host state and map files. */
    std::unique_ptr<juce::XmlElement> createMapXml() const;

    /** The controller a parameter follows, or -1. */
    int getMappedController (const juce::String& parameterId) const;
    int getNumMappings() const;

    /** The last controller moved, other than 85 and 123; -1 before any. */
    int getLastController() const noexcept { return lastController.load(); }
    /** How many controller messages have set the last controller: a change tells that a
        controller was moved since, even the same one again. Read it before getLastController(). */
    juce::uint32 getControllerMoves() const noexcept { return controllerMoves.load (std::memory_order_acquire); }
    /** Advances with every change of the map (a binding made or cleared, a map loaded); any thread. */
    juce::uint32 getMapRevision() const noexcept { return mapRevision.load(); }

    /** A ".mpcc" file: the map's XML in JUCE's default text format. */
    bool saveMapFile (const juce::File& file) const;
    /** Loads a map file; false (and no change) for a missing, unparsable or wrong file. */
    bool loadMapFile (const juce::File& file);

    /** Sends the change message if the audio thread raised the trigger since the last call. Only
        an open editor's randomizer acts on the trigger, so the editor's refresh calls this: nothing
        wakes up to look for it while no editor is open. */
    void deliverRandomizerTrigger();
    /** Forgets a trigger raised while nobody was listening (an editor about to open). */
    void discardRandomizerTrigger();

private:
    struct Mapping
    {
        juce::String parameterId;
        int controller;
    };
    using Snapshot = std::vector<Mapping>;

    void publish(); // message thread, with treeLock held
    void setMapping (const juce::String& parameterId, int controller);

    const juce::AudioProcessorValueTreeState& knownParameters;
    juce::CriticalSection treeLock; // between message-thread users only; the audio thread never takes it
    juce::ValueTree mapTree { mapType };
    std::atomic<int> lastController { -1 };
    std::atomic<juce::uint32> controllerMoves { 0 };
    std::atomic<juce::uint32> mapRevision { 0 };
    bool randomTriggerLatch = false;
    std::atomic<bool> randomTriggerRaised { false };
    Braidmix::SnapshotHandoff<Snapshot> snapshots { std::make_unique<Snapshot>() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCMapper)
};

} // namespace qrv
