/*
 * Keeps one existing file from being opened while the object lives, and lets a test check that an
 * open of it fails for the expected reason. On Windows the constructor holds the file open sharing
 * nothing, and opensFail expects a sharing violation. Elsewhere the constructor uses up every
 * descriptor below a soft limit of at most 256, and opensFail expects EMFILE. The destructor
 * releases what the constructor took.
 */
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS
#define NOMINMAX
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "support/ScopedUnopenableFile.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS

ScopedUnopenableFile::ScopedUnopenableFile (const juce::File& f)
    : file (f)
{
    // Shares neither reading nor writing nor deleting, as a program that replaces the file may.
    handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        ADD_FAILURE() << "cannot hold " << file.getFullPathName() << " open (error " << GetLastError() << ")";
        // Reset to null so that the destructor closes nothing after a failed open.
        handle = nullptr;
    }
}

ScopedUnopenableFile::~ScopedUnopenableFile()
{
    if (handle != nullptr)
        CloseHandle (handle);
}

bool ScopedUnopenableFile::opensFail() const
{
    // This probe shares everything, so only the held handle's share mode can refuse it.
    const auto other = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);

    if (other != INVALID_HANDLE_VALUE)
    {
        CloseHandle (other);
        return false;
    }

    return GetLastError() == ERROR_SHARING_VIOLATION;
}

#else

ScopedUnopenableFile::ScopedUnopenableFile (const juce::File& f)
    : file (f)
{
    rlimit limit {};
    getrlimit (RLIMIT_NOFILE, &limit);
    previousLimit = (unsigned long long) limit.rlim_cur;
    // Lowering the limit first bounds the number of /dev/null opens the loop below must make to
    // use up every descriptor.
    limit.rlim_cur = std::min<rlim_t> (limit.rlim_cur, 256);
    setrlimit (RLIMIT_NOFILE, &limit);

    for (;;)
    {
        const auto fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

        if (fd < 0)
            break;

        taken.push_back (fd);
    }
}

ScopedUnopenableFile::~ScopedUnopenableFile()
{
    for (auto fd : taken)
        ::close (fd);

    rlimit limit {};
    getrlimit (RLIMIT_NOFILE, &limit);
    limit.rlim_cur = (rlim_t) previousLimit;
    setrlimit (RLIMIT_NOFILE, &limit);
}

bool ScopedUnopenableFile::opensFail() const
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::close (fd);
        return false;
    }

    return errno == EMFILE;
}

#endif
