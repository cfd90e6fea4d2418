/*
 * Builds the options and disk location of the per-machine settings file and opens it as a
 * SharedPropertiesFile. Reads and saves go through that object, which re-reads the file each time,
 * so keys written by other instances are seen and kept.
 */
#include "engine/SettingsFile.h"

#include "engine/ApplicationDataFolder.h"

juce::PropertiesFile::Options SettingsFile::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Rebounda";
    options.filenameSuffix = "settings";
    options.folderName = "Brightfold/Rebounda";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // The delay would drive the framework's timed save. SharedPropertiesFile overrides
    // propertyChanged, so saves happen only through setAndSave and its destructor.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The framework gets no inter-process lock here: SharedPropertiesFile takes its own
    // ScopedFileLock around each save.
    options.processLock = nullptr;
    return options;
}

juce::File SettingsFile::getFile()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's default would put "Brightfold/Rebounda" straight into the home folder.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config; for example,
    // XDG_CONFIG_HOME=/tmp/c gives /tmp/c/Brightfold/Rebounda/Rebounda.settings.
    const auto base = juce::File::isAbsolutePath (configHome) ? juce::File (configHome) : juce::File ("~/.config");
    const auto options = getOptions();
    return base.getChildFile (options.folderName)
        .getChildFile (options.applicationName)
        .withFileExtension (options.filenameSuffix);
#elif JUCE_WINDOWS
    // Where the framework's default puts it, inside the same application-data folder as the presets.
    const auto options = getOptions();
    return ApplicationDataFolder::get()
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName)
        .withFileExtension (options.filenameSuffix);
#else
    return getOptions().getDefaultFile();
#endif
}

std::unique_ptr<SharedPropertiesFile> SettingsFile::create()
{
    return std::make_unique<SharedPropertiesFile> (getFile(), getOptions());
}

juce::String SettingsFile::readValue (SharedPropertiesFile& settings, const juce::String& key,
                                      const juce::String& defaultValue)
{
    return settings.read (key, defaultValue);
}

void SettingsFile::setValueAndSave (SharedPropertiesFile& settings, const juce::String& key, const juce::var& value)
{
    settings.setAndSave (key, value);
}
