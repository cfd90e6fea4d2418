#include "engine/ApplicationDataFolder.h"

juce::File ApplicationDataFolder::get()
{
#if JUCE_WINDOWS
    // The variable, like XDG_CONFIG_HOME on Linux, lets a session (a test run, a portable set-up)
    // keep the files elsewhere; normally it names the shell's folder anyway.
    const auto named = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});

    if (juce::File::isAbsolutePath (named))
        return juce::File (named);
#endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
