/*
 * Counts the current process's threads. On Windows it walks a system-wide thread snapshot and
 * keeps this process's entries, returning -1 when no snapshot can be taken. Other systems count
 * the folders under /proc/self/task.
 */
#include "support/ThreadCount.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
#include <tlhelp32.h>
#endif

int threadsInThisProcess()
{
#if JUCE_WINDOWS
    const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);

    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;

    THREADENTRY32 entry {};
    // Thread32First fails unless the entry's size field is set first.
    entry.dwSize = sizeof (entry);
    int count = 0;

    for (auto found = Thread32First (snapshot, &entry); found; found = Thread32Next (snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;

    CloseHandle (snapshot);
    return count;
#else
    // One folder per thread.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
#endif
}
