/*
 * Parses and formats the comma-separated step text, and keeps a named pattern list in step with a
 * shared XML file. Every edit goes through change: it re-reads the file with readFile, applies the
 * edit to a copy, and writes that copy with writeEntries. Only a copy that was written replaces
 * entries, under entriesLock. readFile sorts the file into four states: missing, readable, not a
 * library, or unreadable. An unreadable file blocks every write, and one that is not a library is
 * moved aside before writing. load and setFolder take whatever the file holds, or an empty list on
 * any failure.
 */
#include "engine/PatternLibrary.h"

#include "engine/AtomicFileWriter.h"
#include "engine/FactoryContent.h"
#include "engine/PresetFolder.h"
#include "engine/SharedFolder.h"

#include <limits>

int32_t parseIntegerPrefix (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    bool negative = false;

    // Only one sign is taken: "--5" leaves p on the second '-', no digit is read, and the result
    // is 0.
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Accumulated in 64 bits and clamped, so an absurdly long number cannot wrap into a valid one.
    constexpr int64_t limit = (int64_t) std::numeric_limits<int32_t>::max() + 1;
    int64_t value = 0;

    while (*p >= '0' && *p <= '9')
    {
        // Capping at each digit keeps value * 10 far inside 64 bits. A cap of INT32_MAX + 1 lets
        // "-2147483648" come out as INT32_MIN exactly, while "2147483648" is clamped to INT32_MAX
        // at the end.
        value = std::min (limit, value * 10 + (int64_t) (*p - '0'));
        ++p;
    }

    if (negative)
        value = -value;

    return (int32_t) juce::jlimit ((int64_t) std::numeric_limits<int32_t>::min(),
                                   (int64_t) std::numeric_limits<int32_t>::max(), value);
}

std::vector<int32_t> parsePatternSteps (const juce::String& text)
{
    std::vector<int32_t> kept;

    if (text.isEmpty())
        return kept;

    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto value = parseIntegerPrefix (token);

        // The limit of 16 counts kept values only, so a dropped token such as "100" or "-50" does
        // not use up a slot.
        if (value == -99 || (value >= -48 && value <= 48))
            kept.push_back (value);

        if (kept.size() >= 16)
            break;
    }

    return kept;
}

juce::String formatPatternSteps (const std::vector<int32_t>& steps)
{
    juce::StringArray texts;

    for (auto step : steps)
        texts.add (juce::String (step));

    return texts.joinIntoString (",");
}

//==============================================================================
int PatternLibrary::findIn (const std::vector<PatternEntry>& list, const juce::String& name)
{
    // Only the wanted name is trimmed here; stored names are trimmed when added, renamed or read,
    // so the comparison lines up.
    const auto wanted = name.trim();

    if (wanted.isEmpty())
        return -1;

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name.equalsIgnoreCase (wanted))
            return (int) i;

    return -1;
}

int PatternLibrary::findPattern (const juce::String& name) const
{
    return findIn (entries, name);
}

std::optional<PatternEntry> PatternLibrary::getPattern (const juce::String& name) const
{
    const auto index = findPattern (name);

    if (index < 0)
        return std::nullopt;

    return entries[(size_t) index];
}

bool PatternLibrary::addOrReplacePattern (const juce::String& name, const std::vector<int32_t>& steps, bool replace)
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty() || steps.empty())
        return false;

    return change (
        [&] (std::vector<PatternEntry>& list)
        {
            const auto index = findIn (list, trimmed);

            if (index < 0)
                list.push_back ({ trimmed, steps });
            else if (replace)
                list[(size_t) index].steps = steps;

            // With replace off and the name already present, the list is left alone and false
            // tells change to write nothing.
            return index < 0 || replace;
        });
}

bool PatternLibrary::renamePattern (const juce::String& oldName, const juce::String& newName)
{
    const auto trimmed = newName.trim();

    if (trimmed.isEmpty())
        return false;

    return change (
        [&] (std::vector<PatternEntry>& list)
        {
            const auto a = findIn (list, oldName);
            // b equal to a means the new name matches the same entry ignoring case, e.g. "bass" to
            // "Bass", which is allowed. Any other entry with that name blocks the rename.
            const auto b = findIn (list, trimmed);

            // The same entry under another letter case is a rename too.
            if (a < 0 || (b != -1 && b != a))
                return false;

            list[(size_t) a].name = trimmed;
            return true;
        });
}

bool PatternLibrary::deletePattern (const juce::String& name)
{
    return change (
        [&] (std::vector<PatternEntry>& list)
        {
            const auto index = findIn (list, name);

            if (index < 0)
                return false;

            list.erase (list.begin() + index);
            return true;
        });
}

bool PatternLibrary::change (const std::function<bool (std::vector<PatternEntry>&)>& edit)
{
    std::vector<PatternEntry> onDisk;
    const auto state = readFile (onDisk);

    if (state == FileState::cannotBeRead)
    {
        // It may be another instance's newer list, or the user's only copy: never write over it.
        juce::Logger::writeToLog ("Could not read pattern library: " + file.getFullPathName());
        return false;
    }

    // When the file is missing or not a library, the edit starts from this instance's entries. A
    // readable file's list replaces entries even when the edit or the write then fails.
    if (state == FileState::readable)
    {
        const juce::ScopedLock sl (entriesLock);
        entries = std::move (onDisk);
    }

    // The edit works on a copy, so forEachEntry holds the lock only while the finished list is
    // moved in.
    auto changed = entries;

    if (! edit (changed) || ! writeEntries (changed, state))
        return false;

    const juce::ScopedLock sl (entriesLock);
    entries = std::move (changed);
    return true;
}

bool PatternLibrary::save() const
{
    std::vector<PatternEntry> unused;
    const auto state = readFile (unused);

    if (state == FileState::cannotBeRead)
    {
        juce::Logger::writeToLog ("Could not read pattern library: " + file.getFullPathName());
        return false;
    }

    // Writes this instance's entries as they stand, without taking up the file's contents;
    // readFile is called only for the file's state.
    return writeEntries (entries, state);
}

bool PatternLibrary::writeEntries (const std::vector<PatternEntry>& toWrite, FileState onDisk) const
{
    // A default juce::File means no folder has been set, so there is nowhere to write.
    if (file == juce::File())
        return false;

    juce::XmlElement root ("PATTERNS");
    root.setAttribute ("version", "1");

    for (const auto& entry : toWrite)
    {
        auto* child = root.createNewChildElement ("PATTERN");
        child->setAttribute ("name", entry.name);
        child->setAttribute ("steps", formatPatternSteps (entry.steps));
    }

    // The parent folder is created first so that a fresh preset folder can take the file.
    SharedFolder::create (file.getParentDirectory());

    if (onDisk != FileState::notALibrary)
        return AtomicFileWriter::writeXml (root, file);

    // Whatever it holds may be the user's only copy of their patterns.
    const auto setAside = getSetAsideFile (file);

    // When the move fails nothing is written, and the file found there stays untouched.
    if (! file.moveFileTo (setAside))
        return false;

    if (! AtomicFileWriter::writeXml (root, file))
    {
        // The change is not made, so the file goes back where it was.
        setAside.moveFileTo (file);
        return false;
    }

    juce::Logger::writeToLog ("Kept unreadable pattern library as: " + setAside.getFullPathName());
    return true;
}

juce::File PatternLibrary::getSetAsideFile (const juce::File& libraryFile)
{
    const auto name = libraryFile.getFileName() + ".unreadable";
    auto candidate = libraryFile.getSiblingFile (name);

    // E.g. when "user.patterns.unreadable" exists, "user.patterns.unreadable-2" is tried next,
    // then "-3", and so on.
    for (int number = 2; candidate.exists(); ++number)
        candidate = libraryFile.getSiblingFile (name + "-" + juce::String (number));

    return candidate;
}

PatternLibrary::FileState PatternLibrary::readFile (std::vector<PatternEntry>& into) const
{
    into.clear();

    if (file == juce::File() || ! file.exists())
        return FileState::missing;

    // Only text that was read in full and is not a library counts as "not a library"; a failure to
    // read says nothing about what the file holds.
    if (file.isDirectory())
        return FileState::cannotBeRead;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return FileState::cannotBeRead;

    const auto text = in.readEntireStreamAsString();

    if (in.getStatus().failed())
        return FileState::cannotBeRead;

    const auto xml = juce::parseXML (text);

    // A parse failure or another root tag counts as not a library. Inside a real library, entries
    // with an empty name or no valid steps are skipped, yet the file still counts as readable.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PATTERNS"))
        return FileState::notALibrary;

    for (const auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("PATTERN"))
            continue;

        auto name = child->getStringAttribute ("name").trim();
        auto steps = parsePatternSteps (child->getStringAttribute ("steps"));

        if (name.isNotEmpty() && ! steps.empty())
            into.push_back ({ std::move (name), std::move (steps) });
    }

    return FileState::readable;
}

void PatternLibrary::load()
{
    std::vector<PatternEntry> loaded;

    juce::Logger::writeToLog ("Loading patterns from: " + file.getFullPathName());
    // The state is ignored here: every failing case leaves loaded empty, so the list is emptied.
    readFile (loaded);

    const juce::ScopedLock sl (entriesLock);
    entries = std::move (loaded);
}

void PatternLibrary::setFolder (const juce::File& folder)
{
    file = folder.getChildFile (fileName);
    load();
}

void PatternLibrary::ensureUserPatternsFile (const juce::File& folder)
{
    // When the folder cannot be made there is nowhere to write, so nothing is tried.
    if (! PresetFolder::create (folder))
        return;

    const auto target = folder.getChildFile (fileName);

    // An existing library is the user's, whatever it holds.
    if (target.exists())
        return;

    if (! AtomicFileWriter::writeText (FactoryContent::getPatternLibraryText(), target))
        juce::Logger::writeToLog ("Failed to initialise user patterns: " + target.getFullPathName());
}
