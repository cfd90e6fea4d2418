#pragma once

#if defined(_WIN32)

/**
    Windows has no per-process limit on the size of the files a process writes, and nothing else
    makes a write fail part-way as a full disk would; the tests that need one skip there
    (SKIP_WITHOUT_FILE_SIZE_LIMIT).
*/
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (unsigned long long) {}

    static constexpr bool isAvailable() noexcept { return false; }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;
};

#else

#include <csignal>
#include <sys/resource.h>

/**
    Makes every write of this process beyond the given file size fail, as a full disk would. The
    limit holds for root too, unlike file permissions. SIGXFSZ is ignored meanwhile so that the
    failing write returns an error instead of ending the process.
*/
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (unsigned long long maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = (rlim_t) maxBytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    static constexpr bool isAvailable() noexcept { return true; }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

#endif

/** Skips the current test where a write cannot be made to fail as on a full disk (Windows). */
#define SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (! ScopedFileSizeLimit::isAvailable())                                                                      \
            GTEST_SKIP() << "Windows has no per-process file size limit to fail a write as a full disk would";         \
    } while (false)
