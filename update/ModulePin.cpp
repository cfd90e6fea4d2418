#include "update/ModulePin.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX
#include <dlfcn.h>
#include <link.h>
#endif

// Pinned for the rest of the process rather than referenced for the thread's life: on Linux a thread
// cannot give such a reference back without returning into code that may then be unloaded, and a pin
// is one plain step on both systems. The price is a module that stays mapped once a plug-in instance
// has checked for an update.
bool pinThisModule()
{
#if JUCE_WINDOWS
    const auto flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN;
    HMODULE module = nullptr;
    return GetModuleHandleExW (flags, reinterpret_cast<LPCWSTR> (&pinThisModule), &module) != 0;
#elif JUCE_LINUX
    Dl_info info {};
    link_map* module = nullptr;
    const auto found =
        dladdr1 (reinterpret_cast<void*> (&pinThisModule), &info, reinterpret_cast<void**> (&module), RTLD_DL_LINKMAP);

    if (found == 0 || module == nullptr)
        return false;

    // The program itself has no name among the loaded objects, and is never unloaded.
    if (module->l_name == nullptr || module->l_name[0] == '\0')
        return true;

    // Opening the loaded object again with RTLD_NODELETE keeps it mapped after the host's last dlclose.
    return dlopen (module->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
#else
    return true;
#endif
}
