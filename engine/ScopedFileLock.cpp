#include "engine/ScopedFileLock.h"

#include "engine/SharedFolder.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <map>

namespace
{
/** The process's own mutex for a lock file. Kept for the life of the process: there is one per file
    ever locked, which is a handful. */
std::timed_mutex& threadLockFor (const juce::File& lockFile)
{
    // Where one file has several spellings (Windows ignores case), every thread must find one mutex.
    auto key = lockFile.getFullPathName();

    if (! juce::File::areFileNamesCaseSensitive())
        key = key.toLowerCase();

    static std::mutex registryLock;
    static std::map<juce::String, std::unique_ptr<std::timed_mutex>> locks;

    const std::lock_guard<std::mutex> guard (registryLock);
    auto& lock = locks[key];

    if (lock == nullptr)
        lock = std::make_unique<std::timed_mutex>();

    return *lock;
}

// How long to wait before asking again for a lock held elsewhere: a save holds it a few milliseconds.
constexpr int retryMilliseconds = 5;
} // namespace

/** The system's lock on the open lock file, asked for one try at a time. */
class ScopedFileLock::SystemLock final
{
public:
    enum class Attempt
    {
        locked,
        held,
        unavailable
    };

    /** Opens the lock file, making it when it is missing. */
    explicit SystemLock (const juce::File& lockFile)
    {
#if JUCE_WINDOWS
        // Shared every way, so that opening it never fails because another process has it open.
        handle = CreateFileW (lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        do
            descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        while (descriptor < 0 && errno == EINTR);
#endif
    }

    ~SystemLock()
    {
#if JUCE_WINDOWS
        if (handle == INVALID_HANDLE_VALUE)
            return;

        if (locked)
        {
            OVERLAPPED whole {};
            UnlockFileEx (handle, 0, 1, 0, &whole);
        }

        CloseHandle (handle);
#else
        // Closing the file lets go of its lock.
        if (descriptor >= 0)
            ::close (descriptor);
#endif
    }

    Attempt tryLock()
    {
#if JUCE_WINDOWS
        if (handle == INVALID_HANDLE_VALUE)
            return Attempt::unavailable;

        // One byte stands for the whole file; it may lie past the end of the empty file.
        OVERLAPPED whole {};

        if (LockFileEx (handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
            locked = true;
        else if (GetLastError() == ERROR_LOCK_VIOLATION)
            return Attempt::held;
        else
            return Attempt::unavailable;
#else
        if (descriptor < 0)
            return Attempt::unavailable;

        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;

        // A lock of the open file rather than of the process: another thread's, or another open file's
        // of this process, keeps this one out too, and closing some other descriptor of the file does not
        // let go of it.
#ifdef F_OFD_SETLK
        constexpr int setLock = F_OFD_SETLK;
#else
        constexpr int setLock = F_SETLK;
#endif
        int result;

        do
            result = ::fcntl (descriptor, setLock, &whole);
        while (result < 0 && errno == EINTR);

        if (result == 0)
            locked = true;
        else if (errno == EAGAIN || errno == EACCES)
            return Attempt::held;
        else
            return Attempt::unavailable; // ENOLCK, EOPNOTSUPP, EINVAL...: this file system takes no locks
#endif

        return Attempt::locked;
    }

private:
#if JUCE_WINDOWS
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int descriptor = -1;
#endif
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (SystemLock)
};

ScopedFileLock::ScopedFileLock (const juce::File& file, int timeoutMilliseconds)
    : threadLock (threadLockFor (getLockFile (file)))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (timeoutMilliseconds, 0));

    if (! threadLock.try_lock_until (deadline))
        return;

    // The lock file lies in the file's folder, which the first save of all makes.
    const auto lockFile = getLockFile (file);
    SharedFolder::create (lockFile.getParentDirectory());
    systemLock = std::make_unique<SystemLock> (lockFile);

    for (;;)
    {
        switch (systemLock->tryLock())
        {
            case SystemLock::Attempt::locked:
                outcome = Outcome::locked;
                return;

            // The threads of this process still keep apart.
            case SystemLock::Attempt::unavailable:
                outcome = Outcome::unavailable;
                return;

            case SystemLock::Attempt::held:
                break;
        }

        if (std::chrono::steady_clock::now() >= deadline)
            break;

        juce::Thread::sleep (retryMilliseconds);
    }

    systemLock.reset();
    threadLock.unlock();
}

ScopedFileLock::~ScopedFileLock()
{
    if (systemLock != nullptr)
    {
        systemLock.reset();
        threadLock.unlock();
    }
}

juce::File ScopedFileLock::getLockFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".lock");
}
