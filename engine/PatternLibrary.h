#pragma once

#include <juce_core/juce_core.h>

#include <functional>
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
    are lost when another one writes. A change reaches the file or is not made: when the write
    fails, the list stays as the file holds it.

    A file that was read and is not a pattern library is never written over: it is kept beside
    under a new name first. A file that cannot be read at all (it cannot be opened at that moment,
    an I/O error, a folder in its place) is left alone and no change is made.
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
        changed and the file was written; when the write fails nothing changes. Like the rename and
        the delete, it first takes up what the file holds now, and refuses to change anything while
        the file cannot be read, which is logged. */
    bool addOrReplacePattern (const juce::String& name, const std::vector<int32_t>& steps, bool replace);
    bool renamePattern (const juce::String& oldName, const juce::String& newName);
    bool deletePattern (const juce::String& name);

    /** Writes every entry to the file; true when written. A file in the way that is not a pattern
        library is first kept beside it, which is logged; one that cannot be read is left alone. */
    bool save() const;

    /** Replaces the entries with the contents of the file (empty when it is missing, cannot be read
        or is not a pattern library). */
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

    /** The name a library file that is not a pattern library is kept under:
        "user.patterns.unreadable", then with a number when that is taken. */
    static juce::File getSetAsideFile (const juce::File& libraryFile);

private:
    enum class FileState
    {
        missing,
        readable,
        notALibrary,
        cannotBeRead
    };

    /** Reads the file into the list given; the list is left empty unless the file is readable. */
    FileState readFile (std::vector<PatternEntry>& into) const;

    /** Applies the edit to a copy of the list and writes it; the copy becomes the list only once it
        is on disk. The list it starts from is the file's when the file is readable (and that stays
        the list even when the edit or the write fails), else this instance's. Nothing happens when
        the file cannot be read. The edit returns false to change nothing. */
    bool change (const std::function<bool (std::vector<PatternEntry>&)>& edit);

    /** Writes the entries, first keeping a file found there that is not a library beside it. */
    bool writeEntries (const std::vector<PatternEntry>& toWrite, FileState onDisk) const;

    static int findIn (const std::vector<PatternEntry>& list, const juce::String& name);

    juce::File file;
    std::vector<PatternEntry> entries;
    juce::CriticalSection entriesLock;

    JUCE_DECLARE_NON_COPYABLE (PatternLibrary)
};
