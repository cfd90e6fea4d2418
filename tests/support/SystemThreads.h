#pragma once

#include <cstdint>

/** The operating system's own number for the calling thread (on Linux its task id, on Windows its
    thread id): one that another thread can ask about. */
std::uint64_t currentSystemThreadId();

/** Whether the thread with that number has ended, or ends within the time given. A thread that has
    been joined has ended, but on Linux the system takes a moment more to remove it. */
bool systemThreadEnds (std::uint64_t id, int timeoutMilliseconds);
