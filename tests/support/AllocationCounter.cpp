#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#include <windows.h>
#else
#include <pthread.h>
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
// Which thread counts is kept in plain globals, not in thread_local ones: MinGW's thread_local is
// emulated and allocates a thread's storage with malloc on its first use, which would recurse into
// the counting malloc below.
#if defined(_WIN32)
using ThreadId = DWORD;

ThreadId currentThread() noexcept
{
    return GetCurrentThreadId();
}

bool sameThread (ThreadId a, ThreadId b) noexcept
{
    return a == b;
}
#else
using ThreadId = pthread_t;

ThreadId currentThread() noexcept
{
    return pthread_self();
}

bool sameThread (ThreadId a, ThreadId b) noexcept
{
    return pthread_equal (a, b) != 0;
}
#endif

std::atomic<bool> counting { false };
std::atomic<ThreadId> countingThread {};
// Only the counting thread changes it.
size_t heapCalls = 0;

inline void noteHeapCall() noexcept
{
    if (counting.load (std::memory_order_acquire) &&
        sameThread (countingThread.load (std::memory_order_relaxed), currentThread()))
        ++heapCalls;
}

inline void noteRelease (void* p) noexcept
{
    if (p != nullptr)
        noteHeapCall();
}
} // namespace

#if REBOUNDA_COUNT_ALLOCATIONS

#if defined(__GLIBC__)
// glibc: the test program's own malloc family replaces the C library's, so that the counter also sees
// what the framework's containers and Box2D get from malloc directly (HeapBlock, b2Alloc).
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteHeapCall();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteHeapCall();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        noteRelease (p);
        __libc_free (p);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, size_t alignment, size_t size)
    {
        noteHeapCall();
        *out = __libc_memalign (alignment, size);
        return *out != nullptr ? 0 : 12; // ENOMEM
    }
}
#elif defined(_WIN32)
// Windows: the C runtime's malloc family lives in a DLL and cannot be replaced, so the test program is
// linked with --wrap=malloc and the like: every call of the program's own code and of the static
// libraries it links (the framework, Box2D, the C++ library) comes here, and __real_malloc is the
// C runtime's.
extern "C"
{
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    void __real_free (void*);

    void* __wrap_malloc (size_t size)
    {
        noteHeapCall();
        return __real_malloc (size);
    }

    void* __wrap_calloc (size_t n, size_t size)
    {
        noteHeapCall();
        return __real_calloc (n, size);
    }

    void* __wrap_realloc (void* p, size_t size)
    {
        noteHeapCall();
        return __real_realloc (p, size);
    }

    void __wrap_free (void* p)
    {
        noteRelease (p);
        __real_free (p);
    }
}
#endif

// Every form of operator new and delete, on every system. They take their memory from below the
// counting malloc family above, so that one new or delete counts once.
namespace
{
void* uncountedAllocation (size_t size) noexcept
{
    const auto bytes = size == 0 ? 1 : size;
#if defined(__GLIBC__)
    return __libc_malloc (bytes);
#elif defined(_WIN32)
    return __real_malloc (bytes);
#else
    return std::malloc (bytes);
#endif
}

void uncountedRelease (void* p) noexcept
{
#if defined(__GLIBC__)
    __libc_free (p);
#elif defined(_WIN32)
    __real_free (p);
#else
    std::free (p);
#endif
}

void* uncountedAlignedAllocation (size_t size, std::align_val_t alignment) noexcept
{
    const auto bytes = size == 0 ? 1 : size;
#if defined(__GLIBC__)
    return __libc_memalign ((size_t) alignment, bytes);
#elif defined(_WIN32)
    // Inside the C runtime's DLL: its own malloc below it is not wrapped.
    return _aligned_malloc (bytes, (size_t) alignment);
#else
    void* p = nullptr;
    return posix_memalign (&p, (size_t) alignment, bytes) == 0 ? p : nullptr;
#endif
}

void uncountedAlignedRelease (void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free (p);
#else
    uncountedRelease (p);
#endif
}

void* countedNew (size_t size)
{
    noteHeapCall();

    if (auto* p = uncountedAllocation (size))
        return p;

    throw std::bad_alloc();
}

void* countedAlignedNew (size_t size, std::align_val_t alignment)
{
    noteHeapCall();

    if (auto* p = uncountedAlignedAllocation (size, alignment))
        return p;

    throw std::bad_alloc();
}

void countedDelete (void* p) noexcept
{
    noteRelease (p);
    uncountedRelease (p);
}

void countedAlignedDelete (void* p) noexcept
{
    noteRelease (p);
    uncountedAlignedRelease (p);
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
    noteHeapCall();
    return uncountedAllocation (size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteHeapCall();
    return uncountedAllocation (size);
}

void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteHeapCall();
    return uncountedAlignedAllocation (size, a);
}

void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    noteHeapCall();
    return uncountedAlignedAllocation (size, a);
}

void operator delete (void* p) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, size_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, size_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    countedAlignedDelete (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    countedAlignedDelete (p);
}
void operator delete (void* p, size_t, std::align_val_t) noexcept
{
    countedAlignedDelete (p);
}
void operator delete[] (void* p, size_t, std::align_val_t) noexcept
{
    countedAlignedDelete (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedAlignedDelete (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedAlignedDelete (p);
}
#endif

ScopedAllocationCounter::ScopedAllocationCounter()
{
    heapCalls = 0;
    countingThread.store (currentThread(), std::memory_order_relaxed);
    counting.store (true, std::memory_order_release);
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting.store (false, std::memory_order_release);
}

size_t ScopedAllocationCounter::count() const noexcept
{
    return heapCalls;
}

bool ScopedAllocationCounter::isAvailable() noexcept
{
    return REBOUNDA_COUNT_ALLOCATIONS != 0;
}
