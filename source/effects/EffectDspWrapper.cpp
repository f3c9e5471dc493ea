#include "EffectDspWrapper.h"

namespace Braidmix
{

// Returns the play head's tempo when there is a play head and it reports a tempo; otherwise
// returns 120 BPM.
double readHostTempo (juce::AudioPlayHead* playHead)
{
    if (playHead != nullptr)
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;
    return 120.0;
}

} // namespace Braidmix
