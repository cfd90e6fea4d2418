// A library of its own that pins itself as the update check does, for the test that the pin outlives
// the last close of the library.

#include "update/ModulePin.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_WINDOWS
#define REBOUNDA_PROBE_EXPORT __declspec(dllexport)
#else
#define REBOUNDA_PROBE_EXPORT __attribute__ ((visibility ("default")))
#endif

extern "C" REBOUNDA_PROBE_EXPORT bool reboundaPinProbe()
{
    return pinThisModule();
}
