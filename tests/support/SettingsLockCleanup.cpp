// On Linux the framework's inter-process lock leaves an empty file in /var/tmp (else /tmp) for every
// lock name, and the settings file's lock is named after the file's path, which every test process
// has of its own. Once the tests are done, this removes the ones that this process's homes gave.

#include "engine/ScopedFileLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class SettingsLockCleanup final : public ::testing::Environment
{
public:
    void TearDown() override
    {
#if JUCE_LINUX || JUCE_BSD
        for (const auto& home : getTestHomesUsed())
        {
            // Where the settings file lies for that home (XDG_CONFIG_HOME is its ".config").
            const auto name =
                ScopedFileLock::getLockName (home.getChildFile (".config/Brightfold/Rebounda/Rebounda.settings"));

            for (const auto* folder : { "/var/tmp", "/tmp" })
                juce::File (folder).getChildFile (name).deleteFile();
        }
#endif
    }
};

// Registered before main's own environment, so torn down after it, when no test saves any more.
const auto* const registered = ::testing::AddGlobalTestEnvironment (new SettingsLockCleanup());
} // namespace
