#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace Braidmix
{

/**
    The name of the current preset, shared by the message thread, the host's state calls and the
    audio thread. The audio thread never copies or frees a string: it can only point the name at one
    of a set of names that outlive this object (those the MIDI preset bank keeps for its life).
*/
class SharedPresetName
{
public:
    explicit SharedPresetName (const juce::String& initial) : name (initial) {}

    juce::String get() const;

    /** Not for the audio thread. */
    void set (const juce::String& newName);

    /** Any thread, the audio thread among them: shows a name that stays alive and unchanged for as
        long as this object. */
    void setFixed (const juce::String* fixedName) noexcept { fixed.store (fixedName); }

    operator juce::String() const { return get(); }
    SharedPresetName& operator= (const juce::String& newName)
    {
        set (newName);
        return *this;
    }

private:
    mutable juce::SpinLock lock;
    juce::String name;
    std::atomic<const juce::String*> fixed { nullptr };

    JUCE_DECLARE_NON_COPYABLE (SharedPresetName)
};

inline bool operator== (const SharedPresetName& a, const juce::String& b) { return a.get() == b; }
inline bool operator!= (const SharedPresetName& a, const juce::String& b) { return a.get() != b; }

/** Lets test frameworks print the name. */
inline std::ostream& operator<< (std::ostream& os, const SharedPresetName& n) { return os << n.get(); }

} // namespace Braidmix
