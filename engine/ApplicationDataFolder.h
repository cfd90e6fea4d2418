#pragma once

#include <juce_core/juce_core.h>

/** The user's application-data folder, under which the preset folder and the settings file lie. */
namespace ApplicationDataFolder
{
/** On Windows the folder the APPDATA variable names when it holds an absolute path (the system sets
    it for every process to the user's roaming application-data folder), else the one the shell
    gives; elsewhere the framework's (on Linux ~/.config). Creates nothing. */
juce::File get();
} // namespace ApplicationDataFolder
