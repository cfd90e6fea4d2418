#pragma once

#include <juce_core/juce_core.h>

/** The folders of the product's files, which other processes may be making at the same moment: the app
    and a plug-in started together, each making the settings or preset folder on its first save. */
namespace SharedFolder
{
/** Makes the folder with its missing parents when it is not there yet. A folder that another process or
    thread makes first is no failure: the framework's createDirectory gives up where a folder it means to
    make appears after it looked, leaving the deeper ones unmade. */
juce::Result create (const juce::File& folder);
} // namespace SharedFolder
