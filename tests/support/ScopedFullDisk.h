#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, writes fail as on a full disk. The limit holds for root too, unlike file
    permissions.

    On Linux every write of this process beyond the given size of a file fails (a per-process file
    size limit), so a write can also fail part-way.

    On Windows the test home lies on a small volume of its own (scripts/test-windows mounts one and
    names it in REBOUNDA_TEST_VOLUME; the test main puts the test home there): a filler file of real
    data takes every free allocation unit of it, and is deleted at destruction. No write gets any room
    there, whatever the size given.
*/
class ScopedFullDisk final
{
public:
    explicit ScopedFullDisk (unsigned long long maxBytesPerFile);
    ~ScopedFullDisk();

    /** False where no write can be made to fail this way; whyUnavailable() says why. */
    static bool isAvailable();
    static juce::String whyUnavailable();

private:
#if JUCE_WINDOWS
    juce::File filler;
#else
    unsigned long long previousLimit = 0;
    void (*previousHandler) (int) = nullptr;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFullDisk)
};

/** Skips the current test where a write cannot be made to fail as on a full disk, saying why. */
#define SKIP_WITHOUT_FULL_DISK()                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! ScopedFullDisk::isAvailable())                                                                           \
            GTEST_SKIP() << ScopedFullDisk::whyUnavailable();                                                          \
    } while (false)
