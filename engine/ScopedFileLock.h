#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

/**
    Holds, for its lifetime, a lock on a file beside the given one (getLockFile), so that whoever
    reads, changes and replaces the given file (other processes, and other threads of this one) does
    so one at a time. The given file itself cannot carry the lock: a save replaces it with another.

    Between processes it is a lock of the system's on that file (on Linux an fcntl lock of the open
    file, on Windows LockFileEx), which the system lets go of when a process ends, so a save that
    crashed leaves nothing locked. A mutex of this process per file is taken first, so that its
    threads keep apart also where the file lock cannot work.

    Not re-entrant: a thread that holds a file's lock must not ask for it again.
*/
class ScopedFileLock final
{
public:
    enum class Outcome
    {
        /** Held until this object goes. */
        locked,

        /** Another process or thread held it for the whole time given. */
        heldElsewhere,

        /** Locking cannot work here: the lock file cannot be made or opened, or its file system takes
            no locks (NFS without its lock manager, say). Known at once: nothing is waited for. */
        unavailable
    };

    /** Waits at most the time given while the lock is held elsewhere. */
    ScopedFileLock (const juce::File& file, int timeoutMilliseconds);
    ~ScopedFileLock();

    Outcome getOutcome() const noexcept { return outcome; }
    bool isLocked() const noexcept { return outcome == Outcome::locked; }

    /** The file that carries the lock: the given file's name with ".lock" added, in its folder. */
    static juce::File getLockFile (const juce::File& file);

private:
    class SystemLock;

    std::timed_mutex& threadLock;

    // Present while this holds threadLock: locked, or unavailable.
    std::unique_ptr<SystemLock> systemLock;
    Outcome outcome = Outcome::heldElsewhere;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
