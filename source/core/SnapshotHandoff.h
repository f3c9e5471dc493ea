#pragma once

#include <atomic>
#include <memory>

namespace Braidmix
{

/**
    Hands immutable copies of some data from the message thread to the audio thread without either
    waiting on the other, and without the audio thread ever freeing memory.

    The message thread puts a new copy into `pending` (freeing an older one the reader never took).
    The reader takes it at its next current() once `retired` is empty, making it live and parking the
    copy it held until then in `retired`; the message thread frees that one at its next publish() or
    collect(). So a copy is freed only once the reader has let go of it, and the reader only swaps
    pointers.
*/
template <typename T>
class SnapshotHandoff
{
public:
    explicit SnapshotHandoff (std::unique_ptr<T> initial) : live (std::move (initial)) {}

    ~SnapshotHandoff()
    {
        delete pending.exchange (nullptr);
        delete retired.exchange (nullptr);
    }

    /** Message thread. */
    void publish (std::unique_ptr<T> next)
    {
        collect();
        delete pending.exchange (next.release());
    }

    /** Message thread: frees the copy the reader has moved past, which lets it take the next one. */
    void collect() { delete retired.exchange (nullptr); }

    /** The reader's thread only: the newest copy it may take, valid until its next call. */
    const T& current() noexcept
    {
        if (retired.load() == nullptr)
            if (auto* next = pending.exchange (nullptr))
            {
                retired.store (live.release());
                live.reset (next);
            }
        return *live;
    }

private:
    std::unique_ptr<T> live;
    std::atomic<T*> pending { nullptr };
    std::atomic<T*> retired { nullptr };

    SnapshotHandoff (const SnapshotHandoff&) = delete;
    SnapshotHandoff& operator= (const SnapshotHandoff&) = delete;
};

} // namespace Braidmix
