#pragma once

#include <cstddef>

/** Counts the heap allocations (malloc, calloc, realloc, aligned forms and so operator new) made by
    the calling thread while an instance is alive. Not available in sanitizer builds, whose
    runtimes own malloc. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    size_t count() const noexcept;

    static bool isAvailable() noexcept;
};
