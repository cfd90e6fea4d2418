#include "engine/SharedPropertiesFile.h"

#include "engine/AtomicFileWriter.h"
#include "engine/ScopedFileLock.h"
#include "engine/SharedFolder.h"

SharedPropertiesFile::SharedPropertiesFile (const juce::File& fileToUse, const Options& optionsToUse)
    : juce::PropertiesFile (fileToUse, optionsToUse)
{
}

SharedPropertiesFile::~SharedPropertiesFile()
{
    const juce::ScopedLock sl (getLock());

    if (needsToBeSaved())
    {
        const ScopedFileLock fileLock (getFile(), lockTimeoutMilliseconds);

        // While another process saves, this save could undo a key that it has just saved and been told
        // so; this instance's unsaved value is lost instead, as after a failed write.
        if (maySave (fileLock))
        {
            takeUpFile();
            write();
        }
    }

    // Otherwise the base class would try again with the framework's writer.
    setNeedsToBeSaved (false);
}

juce::String SharedPropertiesFile::read (const juce::String& key, const juce::String& defaultValue)
{
    const juce::ScopedLock sl (getLock());
    takeUpFile();
    return getValue (key, defaultValue);
}

bool SharedPropertiesFile::setAndSave (const juce::String& key, const juce::var& value)
{
    const juce::ScopedLock sl (getLock());

    // From the re-read to the replace, so that no other process saves in between and has its key
    // overwritten by this instance's older copy.
    const ScopedFileLock fileLock (getFile(), lockTimeoutMilliseconds);
    takeUpFile();
    setValue (key, value);

    // The same value as before, with nothing else waiting: the file holds it already.
    if (! needsToBeSaved())
        return true;

    unsavedValues.set (key, getValue (key));

    // Another process saving for that long: the value waits for the next save, as after a failed write.
    return maySave (fileLock) && write();
}

bool SharedPropertiesFile::maySave (const ScopedFileLock& fileLock)
{
    return fileLock.getOutcome() != ScopedFileLock::Outcome::heldElsewhere;
}

void SharedPropertiesFile::takeUpFile()
{
    // A file that is missing or cannot be read changes nothing here.
    reload();

    auto& values = getAllProperties();

    for (int i = 0; i < unsavedValues.size(); ++i)
        values.set (unsavedValues.getAllKeys()[i], unsavedValues.getAllValues()[i]);
}

bool SharedPropertiesFile::write()
{
    const auto& target = getFile();

    if (target == juce::File() || target.isDirectory() || SharedFolder::create (target.getParentDirectory()).failed())
        return false;

    // The framework's properties-file layout, so that either reader reads it.
    juce::XmlElement document ("PROPERTIES");
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);

        if (auto valueAsXml = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (valueAsXml.release());
        else
            element->setAttribute ("val", values.getAllValues()[i]);
    }

    if (! AtomicFileWriter::writeXml (document, target))
        return false;

    setNeedsToBeSaved (false);
    unsavedValues.clear();
    return true;
}

void SharedPropertiesFile::propertyChanged()
{
    sendChangeMessage();
    setNeedsToBeSaved (true);
}
