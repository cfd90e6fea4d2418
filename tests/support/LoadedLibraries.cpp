#include "support/LoadedLibraries.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

bool isLibraryLoaded (const char* path)
{
#if JUCE_WINDOWS
    return GetModuleHandleA (path) != nullptr;
#else
    // RTLD_NOLOAD finds a loaded object and never loads one.
    auto* handle = dlopen (path, RTLD_LAZY | RTLD_NOLOAD);

    if (handle == nullptr)
        return false;

    dlclose (handle);
    return true;
#endif
}
