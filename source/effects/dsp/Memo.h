#pragma once

#include "BitEquality.h"

#include <array>
#include <type_traits>

namespace Braidmix::dsp
{

/**
    The result of a pure computation of one or more control values (a pow of X, a coefficient
    set), kept with the values it came from so that the computation runs only on the samples where
    one of them changes. Keys are compared with sameBits, the runtime's one equality rule: the
    result handed out is always the very double (or set of doubles) the computation would give
    for the current keys, so a memo can never change the output.

    A fresh or forgotten memo computes on its next use whatever the keys are.
*/
template <typename Result, int numKeys = 1>
class Memo
{
public:
    using Keys = std::array<double, numKeys>;

    void forget() noexcept { filled = false; }

    /** Recomputes when the keys differ from the remembered ones; true if it did. compute either
        returns the result or, taking a Result&, fills it in place. */
    template <typename Compute>
    [[gnu::always_inline]] bool update (const Keys& newKeys, Compute&& compute) noexcept
    {
        // Both tests always run (& rather than &&): one well-predicted branch instead of two.
        if (holds (newKeys) & filled) [[likely]]
            return false;
        refill (newKeys, compute);
        return true;
    }

    template <typename Compute>
    [[gnu::always_inline]] const Result& get (const Keys& newKeys, Compute&& compute) noexcept
    {
        update (newKeys, compute);
        return result;
    }

    /** The one-key form: function (x), remembered for the last x. */
    template <typename Function>
    [[gnu::always_inline]] const Result& operator() (double x, Function&& function) noexcept
        requires (numKeys == 1)
    {
        return get ({ x }, [&] { return function (x); });
    }

    /** The last result; valid once update() or get() has run since the last forget(). */
    const Result& value() const noexcept { return result; }

    /** Whether the remembered result belongs to these keys. */
    [[gnu::always_inline]] bool holds (const Keys& other) const noexcept
    {
        for (int k = 0; k < numKeys; ++k)
            if (! sameBits (keys[static_cast<std::size_t> (k)], other[static_cast<std::size_t> (k)]))
                return false;
        return true;
    }

private:
    // Out of the loops that use the memo: the loop keeps its registers on the path that finds
    // the result, and only the rare recomputation pays for the call.
    template <typename Compute>
    [[gnu::always_inline]] void refill (const Keys& newKeys, Compute& compute) noexcept
    {
        if constexpr (std::is_invocable_v<Compute&, Result&>)
            compute (result); // fills the result in place: no copy of a large one
        else
            result = compute();
        keys = newKeys;
        filled = true;
    }

    Keys keys {};
    Result result {};
    bool filled = false;
};

} // namespace Braidmix::dsp
