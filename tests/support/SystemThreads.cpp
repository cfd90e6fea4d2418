/*
 * Gives the calling thread's number as the system knows it, and polls once a millisecond whether
 * the thread with a given number has ended. On Windows this is done by opening the thread and
 * waiting zero time; elsewhere, by checking whether its folder under /proc/self/task still exists.
 */
#include "support/SystemThreads.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{
bool hasEnded (std::uint64_t id)
{
#if JUCE_WINDOWS
    // A failed open is taken to mean the thread has ended.
    const auto thread = OpenThread (SYNCHRONIZE, FALSE, (DWORD) id);

    // No such thread any more.
    if (thread == nullptr)
        return true;

    const auto ended = WaitForSingleObject (thread, 0) == WAIT_OBJECT_0;
    CloseHandle (thread);
    return ended;
#else
    // One folder per thread of the process.
    return ! juce::File ("/proc/self/task").getChildFile (juce::String (id)).exists();
#endif
}
} // namespace

std::uint64_t currentSystemThreadId()
{
#if JUCE_WINDOWS
    return GetCurrentThreadId();
#else
    return (std::uint64_t) syscall (SYS_gettid);
#endif
}

bool systemThreadEnds (std::uint64_t id, int timeoutMilliseconds)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! hasEnded (id))
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}
