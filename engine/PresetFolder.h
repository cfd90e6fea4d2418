#pragma once

#include <juce_core/juce_core.h>

/** The folder that holds the preset files and the pattern library file, shared by both builds. */
namespace PresetFolder
{
/** The user's application-data folder (see ApplicationDataFolder), then "Audio/Presets/Brightfold/Rebounda".
    Creates nothing. */
juce::File get();

/** Makes the folder with its missing parents when it is not there yet. On failure logs
    "Failed to create preset folder: " with the system's reason and returns false. */
bool create (const juce::File& folder);
} // namespace PresetFolder
