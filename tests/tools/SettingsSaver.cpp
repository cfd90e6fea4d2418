// Saves keys into a settings file the way the product's instances do, or holds the file's lock the
// way another process's save does, for the tests of settings files that several processes share.
//
//   rebounda_settings_saver SETTINGS-FILE KEY-PREFIX COUNT START-FOLDER
//
// Saves the keys KEY-PREFIX-0 .. KEY-PREFIX-(COUNT-1), each through a fresh instance, as when a plug-in
// instance or the app starts, sets one choice and goes: a key lost to another process stays lost. So
// that two of them save at the same time, it makes START-FOLDER/KEY-PREFIX.ready once it has started,
// and begins when START-FOLDER/go appears. It prints how many saves reported success, the longest
// save in milliseconds, and how the file's lock was had before the first save.
//
//   rebounda_settings_saver --hold SETTINGS-FILE START-FOLDER MILLISECONDS
//
// Takes the file's lock, writes the outcome into START-FOLDER/held, and holds it until
// START-FOLDER/release appears or the time given has passed; then copies the settings file, as it is
// at that moment, to START-FOLDER/at-release, and lets go.
//
// It touches no other file; the tests start it with the test's own private home.

#include "engine/ScopedFileLock.h"
#include "engine/SettingsFile.h"
#include "engine/SharedPropertiesFile.h"
#include "support/Deadline.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* describe (ScopedFileLock::Outcome outcome)
{
    switch (outcome)
    {
        case ScopedFileLock::Outcome::locked: return "locked";
        case ScopedFileLock::Outcome::heldElsewhere: return "held elsewhere";
        case ScopedFileLock::Outcome::unavailable: return "unavailable";
    }

    return "?";
}

/** Waits for the file to appear; false after the time given. */
bool waitFor (const juce::File& file, int milliseconds)
{
    const Deadline giveUp (milliseconds);

    while (! file.exists())
    {
        if (giveUp.hasPassed())
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

int holdLock (const juce::File& settingsFile, const juce::File& startFolder, int milliseconds)
{
    {
        const ScopedFileLock lock (settingsFile, 10000);

        if (! startFolder.getChildFile ("held").replaceWithText (describe (lock.getOutcome())))
            return 2;

        waitFor (startFolder.getChildFile ("release"), milliseconds);

        if (! startFolder.getChildFile ("at-release").replaceWithText (settingsFile.loadFileAsString()))
            return 2;
    }

    return 0;
}

int saveKeys (const juce::File& settingsFile, const juce::String& prefix, int count, const juce::File& startFolder)
{
    if (! startFolder.getChildFile (prefix + ".ready").create().wasOk())
    {
        std::cerr << "cannot write in " << startFolder.getFullPathName() << "\n";
        return 2;
    }

    // Bounded, for a test that has gone.
    if (! waitFor (startFolder.getChildFile ("go"), 60000))
    {
        std::cerr << "never told to start\n";
        return 2;
    }

    // How this process finds the lock when nobody else holds it: a file system that takes no locks
    // shows here.
    const auto lockOutcome = ScopedFileLock (settingsFile, 0).getOutcome();

    int reportedSaved = 0;
    double longestSaveMs = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        {
            SharedPropertiesFile settings (settingsFile, SettingsFile::getOptions());

            if (settings.setAndSave (prefix + "-" + juce::String (i), i))
                ++reportedSaved;
        }

        longestSaveMs = juce::jmax (longestSaveMs, juce::Time::getMillisecondCounterHiRes() - start);
    }

    std::cout << prefix << ": " << reportedSaved << " of " << count << " saves reported done\n"
              << prefix << ": longest save " << juce::roundToInt (longestSaveMs) << " ms\n"
              << prefix << ": lock " << describe (lockOutcome) << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // As in the product, where the framework is always up when the settings are saved.
    const juce::ScopedJuceInitialiser_GUI framework;

    if (argc == 5 && juce::String (argv[1]) == "--hold")
        return holdLock (juce::File (juce::String::fromUTF8 (argv[2])), juce::File (juce::String::fromUTF8 (argv[3])),
                         juce::String (argv[4]).getIntValue());

    if (argc == 5)
        return saveKeys (juce::File (juce::String::fromUTF8 (argv[1])), juce::String::fromUTF8 (argv[2]),
                         juce::String (argv[3]).getIntValue(), juce::File (juce::String::fromUTF8 (argv[4])));

    std::cerr << "usage: rebounda_settings_saver SETTINGS-FILE KEY-PREFIX COUNT START-FOLDER\n"
                 "       rebounda_settings_saver --hold SETTINGS-FILE START-FOLDER MILLISECONDS\n";
    return 2;
}
