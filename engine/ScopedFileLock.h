#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

/**
    Holds, for its lifetime, a lock named after a file, so that whoever reads, changes and replaces
    that file (other processes, and other threads of this one) does so one at a time.

    Between processes it is the framework's InterProcessLock: on Linux an fcntl lock on a file in
    /var/tmp, which does not keep the threads of one process apart, and on Windows a named mutex. So
    a mutex of this process, one per lock name, is taken first. Waits at most the time given; when
    the lock cannot be had by then, isLocked() says so and nothing is held. Not re-entrant: a thread
    that holds a file's lock must not ask for it again.
*/
class ScopedFileLock final
{
public:
    ScopedFileLock (const juce::File& file, int timeoutMilliseconds);
    ~ScopedFileLock();

    bool isLocked() const noexcept { return processLock != nullptr; }

    /** The same for every process that names the same file, and free of path separators. Different
        files get different names, so a test's file never contends with a real installation's. */
    static juce::String getLockName (const juce::File& file);

private:
    std::timed_mutex& threadLock;
    std::unique_ptr<juce::InterProcessLock> processLock;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
