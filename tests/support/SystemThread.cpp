#include "support/SystemThread.h"
#include "support/Deadline.h"

#include <juce_core/juce_core.h>

#include <utility>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#endif

SystemThread SystemThread::current()
{
    SystemThread thread;
#if JUCE_WINDOWS
    HANDLE own = nullptr;

    // GetCurrentThread() is only a stand-in that means "the caller": this is a real handle to this thread.
    if (DuplicateHandle (GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0))
        thread.handle = own;
#else
    // The thread's own folder: once the thread is gone, nothing can be opened inside it any more, even
    // when a new thread has taken its number.
    thread.folder = open ("/proc/thread-self", O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return thread;
}

SystemThread::SystemThread (SystemThread&& other) noexcept
{
    *this = std::move (other);
}

SystemThread& SystemThread::operator= (SystemThread&& other) noexcept
{
#if JUCE_WINDOWS
    std::swap (handle, other.handle);
#else
    std::swap (folder, other.folder);
#endif
    return *this;
}

SystemThread::~SystemThread()
{
#if JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle (handle);
#else
    if (folder >= 0)
        close (folder);
#endif
}

bool SystemThread::isHeld() const
{
#if JUCE_WINDOWS
    return handle != nullptr;
#else
    return folder >= 0;
#endif
}

bool SystemThread::endsWithin (int timeoutMilliseconds) const
{
    if (! isHeld())
        return false;

#if JUCE_WINDOWS
    return WaitForSingleObject (handle, (DWORD) timeoutMilliseconds) == WAIT_OBJECT_0;
#else
    const Deadline giveUp (timeoutMilliseconds);

    while (faccessat (folder, "stat", F_OK, 0) == 0)
    {
        if (giveUp.hasPassed())
            return false;

        juce::Thread::sleep (1);
    }

    // Only a folder that is gone means an ended thread: any other answer is a failure to look.
    const auto error = errno;

    if (error == ENOENT)
        return true;

    ADD_FAILURE() << "whether the thread has ended cannot be seen: its folder in /proc answers "
                  << std::strerror (error);
    return false;
#endif
}
