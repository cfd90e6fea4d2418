#pragma once

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

/**
    Leaves this process without a free file descriptor, as a host that has run out of file handles
    is: every open of a file fails ("Too many open files") while the files themselves are fine.
    The limit holds for root too, unlike file permissions. Renaming and deleting need no
    descriptor and still work.

    The soft limit is lowered to a small number and every free descriptor below it is taken;
    both come back at destruction.
*/
class ScopedNoFreeFileHandles final
{
public:
    ScopedNoFreeFileHandles()
    {
        getrlimit (RLIMIT_NOFILE, &previous);
        auto lowered = previous;
        lowered.rlim_cur = std::min<rlim_t> (previous.rlim_cur, 256);
        setrlimit (RLIMIT_NOFILE, &lowered);

        for (;;)
        {
            const auto fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

            if (fd < 0)
                break;

            taken.push_back (fd);
        }
    }

    ~ScopedNoFreeFileHandles()
    {
        for (auto fd : taken)
            ::close (fd);

        setrlimit (RLIMIT_NOFILE, &previous);
    }

    /** True when the next open fails as it should. */
    static bool opensFail()
    {
        const auto fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::close (fd);
            return false;
        }

        return errno == EMFILE;
    }

    ScopedNoFreeFileHandles (const ScopedNoFreeFileHandles&) = delete;
    ScopedNoFreeFileHandles& operator= (const ScopedNoFreeFileHandles&) = delete;

private:
    rlimit previous {};
    std::vector<int> taken;
};
