#pragma once

/** A thread, held so that it can still be asked about once it has ended. The system gives an ended
    thread's number to a new thread (Windows soon after), so asking by number could find another, running
    thread: this holds the thread itself instead (on Windows a handle, on Linux its folder in /proc). */
class SystemThread final
{
public:
    /** The calling thread, taken while it runs. */
    static SystemThread current();

    SystemThread() = default;
    SystemThread (SystemThread&& other) noexcept;
    SystemThread& operator= (SystemThread&& other) noexcept;
    SystemThread (const SystemThread&) = delete;
    SystemThread& operator= (const SystemThread&) = delete;
    ~SystemThread();

    /** Whether a thread was taken. */
    bool isHeld() const;

    /** Whether the thread has ended, or ends within the time given. A thread that has been joined has
        ended, but on Linux the system takes a moment more to remove it. Where the system cannot say,
        the test fails and this answers false. */
    bool endsWithin (int timeoutMilliseconds) const;

private:
#if defined(_WIN32)
    void* handle = nullptr;
#else
    int folder = -1;
#endif
};
