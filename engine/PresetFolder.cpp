/*
 * Finds the per-user preset folder under the application-data folder and makes it when asked,
 * reporting failure through the log and a false result.
 */
#include "engine/PresetFolder.h"

#include "engine/ApplicationDataFolder.h"
#include "engine/SharedFolder.h"

juce::File PresetFolder::get()
{
    return ApplicationDataFolder::get()
        .getChildFile ("Audio")
        .getChildFile ("Presets")
        .getChildFile ("Brightfold")
        .getChildFile ("Rebounda");
}

bool PresetFolder::create (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto result = SharedFolder::create (folder);

    if (result.wasOk() && folder.isDirectory())
        return true;

    // This covers a result that reports success while the path is still not a directory.
    const auto reason = result.failed() ? result.getErrorMessage() : juce::String ("not a folder");
    juce::Logger::writeToLog ("Failed to create preset folder: " + reason);
    return false;
}
