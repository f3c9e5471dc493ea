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

ClapHostMainLoop::ClapHostMainLoop (const clap::Host& h) : host (h)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (host.getExtension != nullptr)
        timers = static_cast<const clap::HostTimerSupport*> (host.getExtension (&host, clap::extension::timerSupport));

#if JUCE_LINUX || JUCE_BSD
    if (host.getExtension != nullptr)
        fds = static_cast<const clap::HostPosixFdSupport*> (host.getExtension (&host, clap::extension::posixFdSupport));

    if (fds == nullptr || fds->registerFd == nullptr || fds->unregisterFd == nullptr)
        fds = nullptr;
#endif
}

void ClapHostMainLoop::start()
{
    if (started)
        return;
    started = true;

    if (timers != nullptr && timers->registerTimer != nullptr)
    {
        clap::Id id = clap::invalidId;
        if (timers->registerTimer (&host, timerPeriodMs, &id))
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
    if (fds != nullptr && started)
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        unregisterFds();
    }
#endif

    if (timerId != clap::invalidId && timers->unregisterTimer != nullptr)
        timers->unregisterTimer (&host, timerId);
}

bool ClapHostMainLoop::onTimer (clap::Id id)
{
    if (id != timerId || timerId == clap::invalidId)
        return false;
    dispatchPending();
    return true;
}

#if JUCE_LINUX || JUCE_BSD

bool ClapHostMainLoop::isDriven() const noexcept
{
    return timerId != clap::invalidId || ! registeredFds.empty();
}

void ClapHostMainLoop::dispatchPending()
{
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
    unregisterFds();
    registerFds();
}

void ClapHostMainLoop::registerFds()
{
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (fds->registerFd (&host, fd, clap::posixFdRead | clap::posixFdError))
            registeredFds.push_back (fd);
}

void ClapHostMainLoop::unregisterFds()
{
    for (const auto fd : registeredFds)
        fds->unregisterFd (&host, fd);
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
