#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ScopedFileLock;

/**
    A PropertiesFile on a disk file that other instances (plug-in instances, the standalone app)
    write too, each from its own copy of the keys.

    Every read and write first takes up what the file holds now, so that a save keeps the keys that
    the others wrote. A key that this instance set stays in force over the file until a save has
    written it: after a failed save (a read-only or full folder) the value is neither lost nor
    reverted, and the next save that succeeds writes it, at the latest the one at destruction.

    Saves go through a temporary file that replaces the file only once every byte is on disk, so a
    full disk never leaves a file cut short, and a reader never sees half a file. From its re-read to
    that replace, a save holds the file's lock (ScopedFileLock, on a file beside it), so that two
    processes (the app and a plug-in, or two plug-in processes) saving at once cannot drop each other's
    keys. A save waits at most lockTimeoutMilliseconds while another holds that lock; then nothing is
    written, and the value waits for the next save as after a failed write (at destruction, the last
    save, it is lost). Where locking cannot work at all (the lock file cannot be made, or its file
    system takes no locks), a save writes at once without it, as if there were no other process.

    Message thread; all under the file's own lock.
*/
class SharedPropertiesFile final : public juce::PropertiesFile
{
public:
    SharedPropertiesFile (const juce::File& fileToUse, const Options& optionsToUse);
    ~SharedPropertiesFile() override;

    /** The key's value after taking up the file, or the default when there is none. */
    juce::String read (const juce::String& key, const juce::String& defaultValue);

    /** Takes up the file, sets the key, then saves at once when anything is unsaved. True when the
        file holds every key of this instance afterwards; false when the write failed or another
        process held the file's lock for as long as a save waits. */
    bool setAndSave (const juce::String& key, const juce::var& value);

    /** How long a save waits for another process's save of the same file: many times the few
        milliseconds a save takes, yet short for a user waiting on the message thread. */
    static constexpr int lockTimeoutMilliseconds = 1000;

private:
    /** Whether a save under this lock may write: unless another holds it. Where locking cannot work,
        refusing would lose every save, which before the lock was only the rare clash of two saves. */
    static bool maySave (const ScopedFileLock& fileLock);

    /** The file's keys replace this instance's, except the ones it set and has not saved yet. */
    void takeUpFile();

    /** Writes every key in the framework's own XML layout; true when written. */
    bool write();

    /** Marks the keys unsaved without the framework's delayed save: that save would write with the
        framework's writer, which does not notice a short write, and without taking up the file. */
    void propertyChanged() override;

    juce::StringPairArray unsavedValues;

    JUCE_DECLARE_NON_COPYABLE (SharedPropertiesFile)
};
