/* Preloaded into a program (LD_PRELOAD), stands in for a file system that takes no locks, as NFS does
   without its lock manager: every fcntl lock request fails with ENOLCK. Every other fcntl request goes
   on to the C library. Linux only. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stddef.h>

typedef int (*FcntlFunction) (int, int, ...);

static int isLockRequest (int command)
{
    switch (command)
    {
        case F_GETLK:
        case F_SETLK:
        case F_SETLKW:
#ifdef F_OFD_SETLK
        case F_OFD_GETLK:
        case F_OFD_SETLK:
        case F_OFD_SETLKW:
#endif
            return 1;
        default:
            return 0;
    }
}

/* The C library reads fcntl's third argument, whatever its type, as a pointer-sized word. */
static int answer (const char* name, int descriptor, int command, void* argument)
{
    if (isLockRequest (command))
    {
        errno = ENOLCK;
        return -1;
    }

    FcntlFunction next = (FcntlFunction) dlsym (RTLD_NEXT, name);

    if (next == NULL)
    {
        errno = ENOSYS;
        return -1;
    }

    return next (descriptor, command, argument);
}

int fcntl (int descriptor, int command, ...)
{
    va_list arguments;
    va_start (arguments, command);
    void* argument = va_arg (arguments, void*);
    va_end (arguments);
    return answer ("fcntl", descriptor, command, argument);
}

int fcntl64 (int descriptor, int command, ...)
{
    va_list arguments;
    va_start (arguments, command);
    void* argument = va_arg (arguments, void*);
    va_end (arguments);
    return answer ("fcntl64", descriptor, command, argument);
}
