#include "support/LoadedLibraries.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

// A host may unload the plug-in's library once its last instance has closed; a thread still inside
// the update check must not come back into code that has gone. The probe pins itself as the check does.

namespace
{
juce::File probeLibrary()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (REBOUNDA_PIN_PROBE);
}
} // namespace

TEST (ModulePin, KeepsItsLibraryLoadedAfterTheLastClose)
{
    const auto path = probeLibrary().getFullPathName();
    ASSERT_TRUE (probeLibrary().existsAsFile()) << path;

    // Not pinned, the last close unloads it: the check below can tell the difference.
    {
        juce::DynamicLibrary library;
        ASSERT_TRUE (library.open (path));
    }
    ASSERT_FALSE (isLibraryLoaded (path));

    {
        juce::DynamicLibrary library;
        ASSERT_TRUE (library.open (path));
        auto* pin = reinterpret_cast<bool (*)()> (library.getFunction ("reboundaPinProbe"));
        ASSERT_NE (pin, nullptr);
        EXPECT_TRUE (pin());
    }
    EXPECT_TRUE (isLibraryLoaded (path));
}
