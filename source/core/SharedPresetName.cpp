#include "SharedPresetName.h"

namespace Braidmix
{

juce::String SharedPresetName::get() const
{
    if (const auto* f = fixed.load())
        return *f;

    const juce::SpinLock::ScopedLockType sl (lock);
    return name;
}

void SharedPresetName::set (const juce::String& newName)
{
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        name = newName;
    }
    // A program change landing between these two lines loses its name to this one; both come from
    // the same moment and the later writer wins, as with the parameters they came with.
    fixed.store (nullptr);
}

} // namespace Braidmix
