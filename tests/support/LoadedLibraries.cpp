#include "support/LoadedLibraries.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool isLibraryLoaded (const juce::String& path)
{
#if JUCE_WINDOWS
    // The wide form: the narrow one would read the path in the system's code page, not as written.
    return GetModuleHandleW (path.toWideCharPointer()) != nullptr;
#else
    // RTLD_NOLOAD finds a loaded object and never loads one.
    auto* handle = dlopen (path.toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);

    if (handle == nullptr)
        return false;

    dlclose (handle);
    return true;
#endif
}
