#pragma once

#include <cstddef>

/** Counts the heap calls the calling thread makes while an instance is alive: every form of operator
    new and delete, and malloc, calloc, realloc and free (which the framework's containers and Box2D
    call directly), with glibc also its aligned forms. A free is counted like an allocation: a
    real-time thread must make neither, since both take the allocator's lock and a free may hand
    memory back to the system. Freeing a null pointer is no heap call and is not counted.

    One counter at a time in the whole program. On Windows the test program must be linked with
    --wrap for malloc, calloc, realloc and free (tests/CMakeLists.txt). Not available in sanitizer
    builds, whose runtimes own malloc. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    size_t count() const noexcept;

    static bool isAvailable() noexcept;
};
