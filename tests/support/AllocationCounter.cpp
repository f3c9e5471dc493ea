/*
 * Replaces the global new and delete operators so that each new on a thread bumps that thread's
 * counter while a ScopedAllocationCount is alive there. The scope records the counter when built,
 * and count() returns how far it has moved since. Every delete hands its pointer to std::free,
 * because every new here takes its memory from malloc or aligned_alloc.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocations = 0;
// A depth, not a flag: nested scopes each raise it, so counting stops only when the outermost
// scope ends.
thread_local int counting = 0;

void* countedAllocate (std::size_t size)
{
    if (counting > 0)
        ++allocations;
    // malloc(0) may return null, which would be taken as failure; asking for one byte keeps a
    // zero-size new from throwing.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting > 0)
        ++allocations;
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a multiple of the alignment: size 40 at alignment 32 becomes 64, while
    // size 0 stays 0 and is replaced by one alignment unit below.
    const auto rounded = (size + a - 1) / a * a;
    if (auto* p = std::aligned_alloc (a, rounded == 0 ? a : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting > 0)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace braidmix_test
{

ScopedAllocationCount::ScopedAllocationCount() : start (allocations) { ++counting; }
ScopedAllocationCount::~ScopedAllocationCount() { --counting; }
std::size_t ScopedAllocationCount::count() const { return allocations - start; }

} // namespace braidmix_test
