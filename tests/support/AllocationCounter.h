#pragma once

#include <cstddef>

/** Counts the heap allocations made by the calling thread while an instance is alive: every form of
    operator new, and with glibc also malloc, calloc, realloc and the aligned forms (which the
    framework's own containers use directly). Not available in sanitizer builds, whose runtimes own
    malloc. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    size_t count() const noexcept;

    static bool isAvailable() noexcept;
};
