#pragma once

#include <juce_events/juce_events.h>

// The platform's message dispatch, which JUCE exports but does not declare in a public header. The
// build has modal loops off, so MessageManager::runDispatchLoopUntil does not exist.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace braidmix_test
{

/** Delivers every pending message (async callbacks, modal results, timers that are due); with a
    duration, keeps doing so until it has passed. */
inline void pumpMessages (int milliseconds = 0)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (juce::Time::getMillisecondCounter() >= end)
            break;
        juce::Thread::sleep (2);
    }
}

} // namespace braidmix_test
