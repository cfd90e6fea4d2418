#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** One pattern of the library: a name and its semitone steps (-99 is a rest). */
struct PatternEntry
{
    juce::String name;
    std::vector<int32_t> steps;
};

/** Reads a C decimal integer prefix (optional sign, then digits) of the trimmed text; 0 when there is
    none. Values beyond the 32-bit range saturate instead of wrapping into range. */
int32_t parseIntegerPrefix (const juce::String& text);

/** The library file's step text: tokens split at every ",", each read as an integer prefix; values
    other than -99 and -48..48 are dropped; at most 16 values are kept. */
std::vector<int32_t> parsePatternSteps (const juce::String& text);

/** The steps as decimal integers joined by ",". */
juce::String formatPatternSteps (const std::vector<int32_t>& steps);

/**
    The ordered list of named patterns kept in "user.patterns" in the preset folder.

    Threads: the message thread is the only one that changes it or reads it through getEntries().
    The audio set-up may walk it from the audio device's thread with forEachEntry(); every change of
    the list takes the same lock, so that walk never sees a list being changed.

    Several instances (plug-in instances, the standalone app) share the file. Each change therefore
    starts from the file as it is now, not from this instance's copy, so that no instance's patterns
    are lost when another one writes. A file that exists but cannot be read is never written over:
    it is kept beside under a new name first.
*/
class PatternLibrary final
{
public:
    PatternLibrary() = default;

    static constexpr const char* fileName = "user.patterns";

    /** Index of the first entry whose name equals the trimmed name, ignoring case; -1 when none. */
    int findPattern (const juce::String& name) const;

    /** A copy of the entry findPattern finds. */
    std::optional<PatternEntry> getPattern (const juce::String& name) const;

    /** Adds a new entry, or with replace set gives an existing one the steps. True when the list
        changed and the file was written; the change stays in memory when the write fails. Like the
        rename and the delete, it first takes up what the file holds now. */
    bool addOrReplacePattern (const juce::String& name, const std::vector<int32_t>& steps, bool replace);
    bool renamePattern (const juce::String& oldName, const juce::String& newName);
    bool deletePattern (const juce::String& name);

    /** Writes every entry to the file; true when written. An unreadable file in the way is first
        kept beside it, which is logged. */
    bool save() const;

    /** Replaces the entries with the contents of the file (empty when it is missing or malformed). */
    void load();

    /** The file becomes the folder's "user.patterns", then it is loaded. */
    void setFolder (const juce::File& folder);

    /** Writes the factory library into the folder unless a "user.patterns" is already there. */
    static void ensureUserPatternsFile (const juce::File& folder);

    const std::vector<PatternEntry>& getEntries() const noexcept { return entries; }
    const juce::File& getFile() const noexcept { return file; }

    /** Calls visit for every entry in order, holding the lock that every change takes. */
    template <typename Visitor>
    void forEachEntry (Visitor&& visit) const
    {
        const juce::ScopedLock sl (entriesLock);

        for (const auto& entry : entries)
            visit (entry);
    }

    /** The name an unreadable library file is kept under: "user.patterns.unreadable", then with a
        number when that is taken. */
    static juce::File getSetAsideFile (const juce::File& libraryFile);

private:
    enum class FileState
    {
        missing,
        readable,
        unreadable
    };

    /** Reads the file into the list given; the list is left empty unless the file is readable. */
    FileState readFile (std::vector<PatternEntry>& into) const;

    /** Before a change: the file's entries replace this instance's, unless the file is missing or
        unreadable, when this instance's entries are what the change applies to. Returns what the
        file was found to be, for the write that ends the change. */
    FileState takeUpFileEntries();

    /** Writes every entry, first keeping an unreadable file found there beside it. */
    bool writeEntries (FileState onDisk) const;

    juce::File file;
    std::vector<PatternEntry> entries;
    juce::CriticalSection entriesLock;

    JUCE_DECLARE_NON_COPYABLE (PatternLibrary)
};
