#pragma once

#include "engine/SharedPropertiesFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The machine's own choices: the accent colour, and in the standalone build its MIDI devices and
    allowed channels. One PropertiesFile per processor, on the same disk file. */
namespace SettingsFile
{
inline constexpr const char* selectedUiColourKey = "selectedUiColour";
inline constexpr const char* standaloneMidiInputKey = "standaloneMidiInput";
inline constexpr const char* standaloneMidiOutputKey = "standaloneMidiOutput";
inline constexpr const char* allowedMidiChannelMaskKey = "allowedMidiChannelMask";

juce::PropertiesFile::Options getOptions();

/** Where the file lies. On Linux the XDG config folder ($XDG_CONFIG_HOME, else ~/.config), then
    "Brightfold/Rebounda/Rebounda.settings"; on Windows the same names in the application-data folder
    the presets lie in (see ApplicationDataFolder); elsewhere the framework's default for the options. */
juce::File getFile();

/** The settings on getFile(), loaded when the file exists. */
std::unique_ptr<SharedPropertiesFile> create();

/** The key's value as the file holds it now (another instance may have written it since this one
    loaded the file), unless this instance set it and could not save it yet; the default when there
    is none. */
juce::String readValue (SharedPropertiesFile& settings, const juce::String& key, const juce::String& defaultValue);

/** Takes up the keys the file holds now, sets the key, then saves at once when anything is unsaved.
    A failed save, or one that could not have the file's lock in time, is not reported: the value stays
    in force and the next save that succeeds writes it. */
void setValueAndSave (SharedPropertiesFile& settings, const juce::String& key, const juce::var& value);
} // namespace SettingsFile
