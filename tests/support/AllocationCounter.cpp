#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REBOUNDA_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define REBOUNDA_COUNT_ALLOCATIONS 0
#endif
#endif

#ifndef REBOUNDA_COUNT_ALLOCATIONS
#define REBOUNDA_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool counting = false;
thread_local size_t allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if REBOUNDA_COUNT_ALLOCATIONS

#if defined(__GLIBC__)
// glibc: the test program's own malloc family as well, so that the counter also sees what the
// framework's containers get from malloc directly (HeapBlock, and so Array and MemoryBlock).
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteAllocation();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : 12; // ENOMEM
    }
}
#endif

// Every form of operator new, on every system. Under glibc they take their memory from below the
// counting malloc above, so that one new counts once.
namespace
{
void* uncountedAllocation (size_t size) noexcept
{
#if defined(__GLIBC__)
    return __libc_malloc (size == 0 ? 1 : size);
#else
    return std::malloc (size == 0 ? 1 : size);
#endif
}

void* uncountedAlignedAllocation (size_t size, std::align_val_t alignment) noexcept
{
    const auto bytes = size == 0 ? 1 : size;
#if defined(__GLIBC__)
    return __libc_memalign ((size_t) alignment, bytes);
#elif defined(_WIN32)
    return _aligned_malloc (bytes, (size_t) alignment);
#else
    void* p = nullptr;
    return posix_memalign (&p, (size_t) alignment, bytes) == 0 ? p : nullptr;
#endif
}

void releaseAligned (void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free (p);
#else
    std::free (p);
#endif
}

void* countedNew (size_t size)
{
    noteAllocation();

    if (auto* p = uncountedAllocation (size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedNew (size_t size, std::align_val_t alignment)
{
    noteAllocation();

    if (auto* p = uncountedAlignedAllocation (size, alignment))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (size_t size)
{
    return countedNew (size);
}
void* operator new[] (size_t size)
{
    return countedNew (size);
}
void* operator new (size_t size, std::align_val_t a)
{
    return countedAlignedNew (size, a);
}
void* operator new[] (size_t size, std::align_val_t a)
{
    return countedAlignedNew (size, a);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return uncountedAllocation (size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return uncountedAllocation (size);
}

void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return uncountedAlignedAllocation (size, a);
}

void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return uncountedAlignedAllocation (size, a);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    releaseAligned (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    releaseAligned (p);
}
#endif

ScopedAllocationCounter::ScopedAllocationCounter()
{
    allocations = 0;
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting = false;
}

size_t ScopedAllocationCounter::count() const noexcept
{
    return allocations;
}

bool ScopedAllocationCounter::isAvailable() noexcept
{
    return REBOUNDA_COUNT_ALLOCATIONS != 0;
}
