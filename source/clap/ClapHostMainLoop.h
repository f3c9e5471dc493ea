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
    The plug-in's share of the host's main thread. A timer from timer-support ticks on every
    system; on Linux it also runs JUCE's message loop there, the way a VST3 host's run loop does:
    JUCE's file descriptors (its message queue, the X display) are handed to the host through
    posix-fd-support and served from on_fd, and the timer dispatches whatever else is pending
    (JUCE's timers post messages). No thread of ours drives the editor. On Windows the host's own
    message pump serves JUCE.
*/
class ClapHostMainLoop
#if JUCE_LINUX || JUCE_BSD
    : private juce::LinuxEventLoopInternal::Listener
#endif
{
public:
    /** Main thread, from the plug-in's init: makes this thread JUCE's message thread and finds
        what the host offers. Nothing is registered yet. */
    explicit ClapHostMainLoop (const clap_host_t& host);
    ~ClapHostMainLoop();

    /** Registers the timer and JUCE's file descriptors with the host. Called once the plug-in
        answers for its timer and fd extensions, since a host may call them (or look them up) from
        inside the registration. */
    void start();

    /** True when JUCE's messages are served (on Linux, only if the host runs our callbacks). */
    bool isDriven() const noexcept;

    /** Runs the host's timer call; true if it was this loop's timer. */
    bool onTimer (clap_id timerId);
    void onFd (int fd, uint32_t flags);

    /** Dispatches every message that is ready, without waiting (Linux; elsewhere nothing to do). */
    static void dispatchPending();

    /** Milliseconds between two timer calls: a 60 Hz display and JUCE's own timers both stay smooth. */
    static constexpr uint32_t timerPeriodMs = 16;

private:
    const clap_host_t& host;
    const clap_host_timer_support_t* timers = nullptr;
    clap_id timerId = CLAP_INVALID_ID;
    bool started = false;

#if JUCE_LINUX || JUCE_BSD
    void fdCallbacksChanged() override;
    void registerFds();
    void unregisterFds();

    const clap_host_posix_fd_support_t* fds = nullptr;
    std::vector<int> registeredFds;
#endif
};

} // namespace Braidmix::clapformat
