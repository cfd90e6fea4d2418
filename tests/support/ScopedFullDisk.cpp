/*
 * Makes this test process's writes fail as on a full disk, by a means chosen at compile time. On
 * Windows the constructor fills the test volume with a filler file and checks that a new file
 * cannot take even one byte; the destructor deletes the filler. whyUnavailable allows this only
 * when the volume variable names an absolute folder that holds the test home and is at most 64
 * MiB. Elsewhere the constructor lowers the soft file-size limit and ignores SIGXFSZ, and the
 * destructor restores both.
 */
#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS
#define NOMINMAX
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

#include "support/ScopedFullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS

namespace
{
// The volume is filled with real data: the filler may never be larger than this.
constexpr juce::int64 largestVolumeToFill = 64 * 1024 * 1024;

juce::File testVolume()
{
    // A relative or empty value gives the default File, which whyUnavailable treats as no volume
    // given.
    const auto path = juce::SystemStats::getEnvironmentVariable ("REBOUNDA_TEST_VOLUME", {});
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

juce::int64 volumeSize (const juce::File& folder)
{
    ULARGE_INTEGER total {};
    // The query asks for the volume's total bytes, not its free bytes; -1 stands for a failed
    // query.
    const auto path = folder.getFullPathName() + "\\";

    if (! GetDiskFreeSpaceExW (path.toWideCharPointer(), nullptr, &total, nullptr))
        return -1;

    return (juce::int64) total.QuadPart;
}

/** Writes into the file until not even one byte more fits, in ever smaller pieces; the error that
    stopped it, other than a full disk. */
DWORD fillUp (HANDLE file)
{
    std::vector<char> data ((size_t) 1 << 20, (char) 0xa5);

    // Pieces shrink from 1 MiB to 64 KiB, 4 KiB, 256, 16 and 1 byte, and then 0 ends the loop.
    // Each size is written until it no longer fits, so the final one-byte writes take the last
    // free space.
    for (DWORD piece = (DWORD) data.size(); piece > 0; piece /= 16)
    {
        for (;;)
        {
            DWORD written = 0;

            if (WriteFile (file, data.data(), piece, &written, nullptr))
            {
                // A short write took the last room a piece of this size could have.
                if (written == piece)
                    continue;

                break;
            }

            const auto error = GetLastError();

            // Only the two full-disk errors move on to a smaller piece. Any other error is
            // returned at once, leaving the file partly filled; the constructor then closes it.
            if (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL)
                return error;

            break;
        }
    }

    // The flush writes out buffered data, and a failing flush is reported as the error.
    return FlushFileBuffers (file) ? ERROR_SUCCESS : GetLastError();
}

/** True when a new file on the volume cannot take a single byte. */
bool hasNoRoom (const juce::File& folder)
{
    const auto probe = folder.getNonexistentChildFile ("room-probe", {}, false);
    const auto handle = CreateFileW (probe.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);

    // A probe that cannot even be created counts as no room, whatever the reason.
    if (handle == INVALID_HANDLE_VALUE)
        return true;

    const char byte = 1;
    DWORD written = 0;
    const auto wrote = WriteFile (handle, &byte, 1, &written, nullptr) && written == 1 && FlushFileBuffers (handle);
    CloseHandle (handle);
    probe.deleteFile();
    return ! wrote;
}
} // namespace

ScopedFullDisk::ScopedFullDisk (unsigned long long)
{
    // When this is unavailable, the filler stays the default File, so the destructor deletes
    // nothing.
    if (! isAvailable())
    {
        ADD_FAILURE() << whyUnavailable();
        return;
    }

    filler = getTestHome().getNonexistentChildFile ("disk-filler", {}, false);
    const auto handle = CreateFileW (filler.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        ADD_FAILURE() << "cannot create " << filler.getFullPathName() << " (error " << GetLastError() << ")";
        return;
    }

    const auto error = fillUp (handle);
    CloseHandle (handle);

    // The fill is checked twice: the writes must have ended only on full-disk errors, and
    // afterwards a new file must not take a single byte.
    if (error != ERROR_SUCCESS)
        ADD_FAILURE() << "could not fill the volume of " << getTestHome().getFullPathName() << " (error " << error
                      << ")";
    else if (! hasNoRoom (getTestHome()))
        ADD_FAILURE() << "the volume of " << getTestHome().getFullPathName() << " still has room when filled";
}

ScopedFullDisk::~ScopedFullDisk()
{
    if (filler != juce::File() && ! filler.deleteFile())
        ADD_FAILURE() << "cannot delete " << filler.getFullPathName();
}

bool ScopedFullDisk::isAvailable()
{
    return whyUnavailable().isEmpty();
}

juce::String ScopedFullDisk::whyUnavailable()
{
    const auto volume = testVolume();

    if (volume == juce::File() || ! getTestHome().isAChildOf (volume))
        return "Windows has no per-process file size limit: a full disk needs a small volume of its own for the "
               "test home, and none was given (scripts/test-windows mounts one when it may mount, as root, and names "
               "it in REBOUNDA_TEST_VOLUME)";

    const auto size = volumeSize (volume);

    if (size < 0 || size > largestVolumeToFill)
        return "the volume named in REBOUNDA_TEST_VOLUME (" + volume.getFullPathName() + ") is " +
               (size < 0 ? juce::String ("of unknown size") : juce::File::descriptionOfSizeInBytes (size)) +
               ": too large to fill";

    return {};
}

#else

ScopedFullDisk::ScopedFullDisk (unsigned long long maxBytesPerFile)
{
    // The failing write must return an error instead of ending the process.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    previousLimit = (unsigned long long) limit.rlim_cur;
    limit.rlim_cur = (rlim_t) maxBytesPerFile;
    setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFullDisk::~ScopedFullDisk()
{
    rlimit limit {};
    // The limit is read again so that the hard limit now in force is kept and only the soft limit
    // goes back.
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t) previousLimit;
    setrlimit (RLIMIT_FSIZE, &limit);
    std::signal (SIGXFSZ, previousHandler);
}

bool ScopedFullDisk::isAvailable()
{
    return true;
}

juce::String ScopedFullDisk::whyUnavailable()
{
    return {};
}

#endif
