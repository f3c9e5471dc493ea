#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Braidmix
{

/**
    One host gesture on one parameter: begin, the values, end. Every control that changes a
    parameter goes through it (the editor's pads, keys, randomizer, slot moves, drops and undo, a
    mapped MIDI controller, a reset to defaults), so a host always hears a change inside a gesture
    and records it as one move of the user's, and no path can leave a gesture open or set a value
    outside one. It allocates and locks nothing: a MIDI controller sets values from the audio thread.

    Values are normalised (0..1), as the host sees them.
*/
class ParameterGesture final
{
public:
    explicit ParameterGesture (juce::AudioProcessorParameter& p) noexcept : parameter (p) {}

    void begin();
    /** A value inside the gesture. */
    void set (float normalised);
    /** As set, but a value the parameter already holds tells the host nothing: a pad held still
        adds no points to the host's automation. */
    void setIfChanged (float normalised);
    void end();

    bool isActive() const noexcept { return active; }

    /** Begin, set and end: a change made in one go (a key press, a click, a drop). */
    static void setAsOne (juce::AudioProcessorParameter&, float normalised);
    /** The same, or nothing at all for a value the parameter already holds. */
    static void setAsOneIfChanged (juce::AudioProcessorParameter&, float normalised);

private:
    juce::AudioProcessorParameter& parameter;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
};

} // namespace Braidmix
