// Saves keys into a settings file the way the product's instances do, for the test that two processes
// saving the same file at once lose none of its keys. Each save is a fresh instance, as when a plug-in
// instance or the app starts, sets one choice and goes: a key lost to the other process stays lost.
//
//   rebounda_settings_saver SETTINGS-FILE KEY-PREFIX COUNT START-FOLDER
//
// Saves the keys KEY-PREFIX-0 .. KEY-PREFIX-(COUNT-1). So that two of them save at the same time, it
// makes START-FOLDER/KEY-PREFIX.ready once it has started, and begins when START-FOLDER/go appears.
// It touches no other file; the test starts it with the test's own private home.

#include "engine/SettingsFile.h"
#include "engine/SharedPropertiesFile.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: rebounda_settings_saver SETTINGS-FILE KEY-PREFIX COUNT START-FOLDER\n";
        return 2;
    }

    // As in the product, where the framework is always up when the settings are saved.
    const juce::ScopedJuceInitialiser_GUI framework;

    const juce::File settingsFile (juce::String::fromUTF8 (argv[1]));
    const auto prefix = juce::String::fromUTF8 (argv[2]);
    const auto count = juce::String (argv[3]).getIntValue();
    const juce::File startFolder (juce::String::fromUTF8 (argv[4]));

    if (! startFolder.getChildFile (prefix + ".ready").create().wasOk())
    {
        std::cerr << "cannot write in " << startFolder.getFullPathName() << "\n";
        return 2;
    }

    // Bounded, for a test that has gone.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 60000;

    while (! startFolder.getChildFile ("go").exists())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
        {
            std::cerr << "never told to start\n";
            return 2;
        }

        juce::Thread::sleep (1);
    }

    int reportedSaved = 0;

    for (int i = 0; i < count; ++i)
    {
        SharedPropertiesFile settings (settingsFile, SettingsFile::getOptions());

        if (settings.setAndSave (prefix + "-" + juce::String (i), i))
            ++reportedSaved;
    }

    std::cout << prefix << ": " << reportedSaved << " of " << count << " saves reported done\n";
    return 0;
}
