#pragma once

#include "ClapAbi.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <vector>

namespace Braidmix::clapformat
{

/**
    Runs JUCE's message loop inside the host's main thread on Linux, the way a VST3 host's run loop
    does: JUCE's file descriptors (its message queue, the X display) are handed to the host through
    posix-fd-support and served from on_fd, and a timer from timer-support dispatches whatever else
    is pending (JUCE's timers post messages). No thread of ours drives the editor.
    Elsewhere (Windows) the host's own message pump serves JUCE, and this does nothing.
*/
class ClapHostMainLoop
#if JUCE_LINUX || JUCE_BSD
    : private juce::LinuxEventLoopInternal::Listener
#endif
{
public:
    /** Main thread, from the plug-in's init: registers with the host what it offers. */
    explicit ClapHostMainLoop (const clap::Host& host);
    ~ClapHostMainLoop();

    /** True when the host serves JUCE's messages (or needs not: Windows). */
    bool isDriven() const noexcept;

    void onTimer (clap::Id timerId);
    void onFd (int fd, uint32_t flags);

    /** Dispatches every message that is ready, without waiting. */
    static void dispatchPending();

    /** Milliseconds between two timer calls: a 60 Hz display and JUCE's own timers both stay smooth. */
    static constexpr uint32_t timerPeriodMs = 16;

private:
#if JUCE_LINUX || JUCE_BSD
    void fdCallbacksChanged() override;
    void registerFds();
    void unregisterFds();

    const clap::Host& host;
    const clap::HostTimerSupport* timers = nullptr;
    const clap::HostPosixFdSupport* fds = nullptr;
    clap::Id timerId = clap::invalidId;
    std::vector<int> registeredFds;
#endif
};

} // namespace Braidmix::clapformat
