/*
 * Drives JUCE's message handling from host callbacks instead of from a thread of its own. The
 * constructor only claims the calling thread as JUCE's message thread and records which host
 * extensions exist. start, which runs once, registers a periodic timer and, on Linux/BSD, JUCE's
 * file descriptors; the destructor undoes only what start registered. On Linux, fd callbacks serve
 * JUCE's descriptors, the timer dispatches queued messages, and fdCallbacksChanged keeps the
 * host's registrations in step with JUCE's set. On other platforms isDriven is always true and
 * dispatching does nothing.
 */
#include "ClapHostMainLoop.h"

namespace juce
{
#if JUCE_LINUX || JUCE_BSD
// JUCE's Linux message loop step, defined in juce_events.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#endif
} // namespace juce

namespace Braidmix::clapformat
{

ClapHostMainLoop::ClapHostMainLoop (const clap_host_t& h) : host (h)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (host.get_extension != nullptr)
        timers = static_cast<const clap_host_timer_support_t*> (host.get_extension (&host, CLAP_EXT_TIMER_SUPPORT));

#if JUCE_LINUX || JUCE_BSD
    if (host.get_extension != nullptr)
        fds = static_cast<const clap_host_posix_fd_support_t*> (host.get_extension (&host, CLAP_EXT_POSIX_FD_SUPPORT));

    // Fd support is kept only if both register and unregister exist. Later code can then call both
    // without checking them again.
    if (fds == nullptr || fds->register_fd == nullptr || fds->unregister_fd == nullptr)
        fds = nullptr;
#endif
}

void ClapHostMainLoop::start()
{
    // Repeated calls do nothing, so the timer and fds are never registered twice.
    if (started)
        return;
    started = true;

    if (timers != nullptr && timers->register_timer != nullptr)
    {
        clap_id id = CLAP_INVALID_ID;
        // If the host refuses, timerId stays invalid, and on Linux isDriven then depends on the
        // fds alone.
        if (timers->register_timer (&host, timerPeriodMs, &id))
            timerId = id;
    }

#if JUCE_LINUX || JUCE_BSD
    if (fds != nullptr)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        registerFds();
    }
#endif
}

ClapHostMainLoop::~ClapHostMainLoop()
{
#if JUCE_LINUX || JUCE_BSD
    // Skipped when start never ran, since nothing was registered.
    if (fds != nullptr && started)
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        unregisterFds();
    }
#endif

    // timerId only becomes valid after a successful register_timer, which required timers to be
    // non-null.
    if (timerId != CLAP_INVALID_ID && timers->unregister_timer != nullptr)
        timers->unregister_timer (&host, timerId);
}

bool ClapHostMainLoop::onTimer (clap_id id)
{
    // Ids of other timers are not this loop's. Returning false lets the caller skip its own timer
    // work.
    if (id != timerId || timerId == CLAP_INVALID_ID)
        return false;
    dispatchPending();
    return true;
}

#if JUCE_LINUX || JUCE_BSD

bool ClapHostMainLoop::isDriven() const noexcept
{
    // On Linux the editor is offered only if the host ticks the timer or serves at least one fd.
    return timerId != CLAP_INVALID_ID || ! registeredFds.empty();
}

void ClapHostMainLoop::dispatchPending()
{
    // The calling thread is claimed as the message thread before each dispatch. It is a static
    // call and may run before or without any timer.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // Bounded: a message that posts another must not keep the host's main thread here for ever.
    for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void ClapHostMainLoop::onFd (int fd, uint32_t)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void ClapHostMainLoop::fdCallbacksChanged()
{
    // Rebuilds the whole registration instead of comparing the old set with the new one.
    unregisterFds();
    registerFds();
}

void ClapHostMainLoop::registerFds()
{
    // Only fds the host accepted are remembered, so unregisterFds releases exactly those.
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (fds->register_fd (&host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
            registeredFds.push_back (fd);
}

void ClapHostMainLoop::unregisterFds()
{
    for (const auto fd : registeredFds)
        fds->unregister_fd (&host, fd);
    registeredFds.clear();
}

#else

bool ClapHostMainLoop::isDriven() const noexcept
{
    return true;
}
void ClapHostMainLoop::dispatchPending() {}
void ClapHostMainLoop::onFd (int, uint32_t) {}

#endif

} // namespace Braidmix::clapformat
