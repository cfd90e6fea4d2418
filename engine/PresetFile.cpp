/*
 * Turns preset names into files in a preset folder, refusing names that cannot stand for a file
 * there, and reads and writes the preset XML. A save goes createElement, then setParamElement for
 * each id, then write, which makes the folder and hands the element to AtomicFileWriter. A load
 * goes read, findStateElement, then readContents, which resolves the pattern against the library.
 * parseValue reads numbers with std::from_chars; when a number is out of range, exceedsDouble
 * decides whether it becomes an infinity or zero.
 */
#include "engine/PresetFile.h"

#include "engine/AtomicFileWriter.h"
#include "engine/FactoryContent.h"
#include "engine/PresetFolder.h"

#include <charconv>
#include <limits>

const juce::StringArray& PresetFile::getSavedParameterIds()
{
    // A function-local static, built on the first call and shared by every caller after that.
    static const juce::StringArray ids { "bounce",       "decay",     "velocity",  "gravity",
                                         "time",         "arp_type",  "dynamic",   "collision",
                                         "max_bounces",  "mod",       "mono",      "decay_after_release",
                                         "bottom_width", "top_width", "launch_pos" };
    return ids;
}

juce::File PresetFile::getFile (const juce::File& folder, const juce::String& presetName)
{
    // The ending is compared ignoring case, so "Lead.XML" is kept as it is and "Lead" becomes
    // "Lead.xml".
    return folder.getChildFile (presetName.endsWithIgnoreCase (".xml") ? presetName : presetName + ".xml");
}

PresetFileChoice PresetFile::chooseFile (const juce::File& folder, const juce::String& typedName)
{
    const auto refuse = [] (const juce::String& reason) { return PresetFileChoice { std::nullopt, reason }; };
    const auto name = typedName.trim();
    // The base is the name without its ending, so typing only ".xml" leaves an empty base and is
    // refused as a missing name.
    const auto base = name.endsWithIgnoreCase (".xml") ? name.dropLastCharacters (4) : name;

    if (base.trim().isEmpty())
        return refuse ("Please enter a name for the preset.");

    for (const auto c : name)
    {
        // This covers the C0 controls, DEL and the C1 controls (0x80 to 0x9f). It checks the
        // trimmed name including any ".xml" ending.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return refuse ("A preset name cannot contain control characters.");

        if (c == '/' || c == '\\')
            return refuse ("A preset name cannot contain / or \\.");
    }

    // A leading dot makes a hidden file that no preset list shows, and covers "." and "..".
    if (name.startsWithChar ('.'))
        return refuse ("A preset name cannot start with a dot.");

    // A separator was refused above, so any other character that still makes the path absolute is
    // the first one, which the message quotes.
    if (juce::File::isAbsolutePath (name))
        return refuse ("A preset name cannot start with " + name.substring (0, 1) + ".");

#if JUCE_WINDOWS
    if (name.containsAnyOf ("<>:\"|?*"))
        return refuse ("A preset name cannot contain any of < > : \" | ? *.");

    static const juce::StringArray reservedNames { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                                   "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                                   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };

    // Only the part before the first dot is compared, trimmed and ignoring case: "con.txt" is
    // refused, while "Concert" passes.
    if (reservedNames.contains (base.upToFirstOccurrenceOf (".", false, false).trim(), true))
        return refuse ("\"" + base + "\" is a name the system keeps for itself.");
#endif

    const auto file = getFile (folder, name);

    // File systems hold 255 bytes in a name, and the hidden temporary file that a preset is written
    // through adds up to 17 to it (a dot, "_temp", eight hex digits, a number when that is taken).
    if (file.getFileName().getNumBytesAsUTF8() > 255 - 17)
        return refuse ("That name is too long for a preset.");

    // This is a last check that the resolved file sits directly inside the folder.
    if (file.getParentDirectory() != folder)
        return refuse ("A preset name cannot be a path.");

    return { file, {} };
}

PresetFileChoice PresetFile::chooseFileNamed (const juce::File& folder, const juce::String& presetName)
{
    // ".xml" is always added, so "x.xml" becomes "x.xml.xml". chooseFile then keeps that name
    // whole because it already ends in ".xml".
    return chooseFile (folder, presetName.trim() + ".xml");
}

juce::String PresetFile::getPresetName (const juce::File& file)
{
    const auto name = file.getFileName();
    return name.endsWithIgnoreCase (".xml") ? name.dropLastCharacters (4) : name;
}

namespace
{
// OR-ing with 0x20 lowers ASCII letters, so the word must be given in lower case. Only a prefix is
// tested, so "INFINITY" matches "inf".
bool startsWithWord (const char* p, const char* end, const char* word)
{
    for (; *word != 0; ++p, ++word)
        if (p == end || (*p | 0x20) != *word)
            return false;

    return true;
}

/** Whether the decimal number that starts at p (and that no double holds) is too large, rather than
    too small: where its first significant digit stands, moved by its exponent. */
bool exceedsDouble (const char* p, const char* end)
{
    // magnitude tracks where the first significant digit stands. Each integer digit from the first
    // non-zero one adds 1, and each zero between the point and the first non-zero fraction digit
    // subtracts 1.
    int64_t magnitude = 0;
    bool significant = false;

    for (; p != end && *p >= '0' && *p <= '9'; ++p)
    {
        if (significant || *p != '0')
        {
            significant = true;
            ++magnitude;
        }
    }

    if (p != end && *p == '.')
    {
        // This loop stops at the first significant digit; later fraction digits cannot move the
        // magnitude.
        for (++p; p != end && *p >= '0' && *p <= '9' && ! significant; ++p)
        {
            if (*p == '0')
                --magnitude;
            else
                significant = true;
        }
    }

    while (p != end && ((*p >= '0' && *p <= '9') || *p == '.'))
        ++p;

    if (p != end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const auto negative = p != end && *p == '-';

        if (p != end && (*p == '-' || *p == '+'))
            ++p;

        int64_t exponent = 0;

        for (; p != end && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min<int64_t> (exponent * 10 + (*p - '0'), 100000000);

        magnitude += negative ? -exponent : exponent;
    }

    // Example: "1e400" gives 1 + 400 = 401, too large. "0.001e-400" gives -2 - 400 = -402, too
    // small.
    return magnitude > 0;
}
} // namespace

double PresetFile::parseValue (const juce::String& text)
{
    // Not the framework's String::getDoubleValue: its own parser, used on some systems (MinGW), can be
    // a last digit off, and a preset written again would then differ from the text it was read from.
    const auto utf8 = text.trimStart().toStdString();
    const auto* p = utf8.data();
    const auto* end = p + utf8.size();
    auto negative = false;

    // The sign is taken here because from_chars does not accept a leading '+'. Negating at the end
    // also signs the infinity and zero results, so "-0" gives -0.0.
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';

    if (startsWithWord (p, end, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithWord (p, end, "inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // Text such as "abc" or "e5" starts with no number and reads as 0.
    if (p == end || ! ((*p >= '0' && *p <= '9') || *p == '.'))
        return 0.0;

    auto value = 0.0;
    // from_chars reads the longest number at the start and ignores the rest, so "1.5dB" gives 1.5.
    const auto result = std::from_chars (p, end, value, std::chars_format::general);

    if (result.ec == std::errc::invalid_argument)
        return 0.0;

    // On out_of_range, from_chars leaves value as it was, so exceedsDouble decides between
    // infinity and zero.
    if (result.ec == std::errc::result_out_of_range)
        value = exceedsDouble (p, end) ? std::numeric_limits<double>::infinity() : 0.0;

    return negative ? -value : value;
}

std::vector<int32_t> PresetFile::parseStepList (const juce::String& text)
{
    std::vector<int32_t> steps;

    // There are no quote characters and blank tokens are skipped, so "1,,2, " gives two steps.
    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
        if (token.trim().isNotEmpty())
            steps.push_back (parseIntegerPrefix (token));

    return steps;
}

std::unique_ptr<juce::XmlElement> PresetFile::createElement (const PresetHeader& header)
{
    auto element = std::make_unique<juce::XmlElement> ("PARAMETERS");
    element->setAttribute ("pattern_name", header.patternName);
    element->setAttribute ("pattern_steps", header.patternSteps);
    element->setAttribute ("ui_colour", StoredColour::toText (header.uiColour));
    element->setAttribute ("note_mask", (int) header.noteMask);
    element->setAttribute ("root", (int) header.root);
    element->setAttribute ("scale", (int) header.scale);
    return element;
}

void PresetFile::setParamElement (juce::XmlElement& element, const juce::String& id, double value)
{
    for (auto* child : element.getChildIterator())
    {
        // The tag is compared ignoring case but the id exactly; only the first match is updated.
        if (child->getTagName().equalsIgnoreCase ("PARAM") && child->getStringAttribute ("id") == id)
        {
            child->setAttribute ("value", value);
            return;
        }
    }

    auto* child = element.createNewChildElement ("PARAM");
    child->setAttribute ("id", id);
    child->setAttribute ("value", value);
}

bool PresetFile::write (const juce::XmlElement& element, const juce::File& file)
{
    // When the folder cannot be made, this returns false without writing to the log.
    if (! PresetFolder::create (file.getParentDirectory()))
        return false;

    if (AtomicFileWriter::writeXml (element, file))
        return true;

    juce::Logger::writeToLog ("Failed to write preset file to disk: " + file.getFullPathName());
    return false;
}

std::unique_ptr<juce::XmlElement> PresetFile::read (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        juce::Logger::writeToLog ("Preset file not found: " + file.getFullPathName());
        return nullptr;
    }

    auto root = juce::parseXML (file);

    // A parse failure is logged and the null is still returned to the caller.
    if (root == nullptr)
        juce::Logger::writeToLog ("Could not parse preset XML: " + file.getFullPathName());

    return root;
}

const juce::XmlElement& PresetFile::findStateElement (const juce::XmlElement& root, const juce::String& stateType)
{
    if (root.getTagName().equalsIgnoreCase (stateType))
        return root;

    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (stateType))
            return *child;

    // Falling back to the root means the caller always gets an element, even from a file that
    // holds neither form.
    return root;
}

PresetContents PresetFile::readContents (const juce::XmlElement& element, const PatternLibrary& library)
{
    PresetContents contents;

    // An empty or absent colour attribute leaves uiColour unset, so the caller can keep its
    // current colour.
    if (const auto colour = element.getStringAttribute ("ui_colour"); colour.isNotEmpty())
        contents.uiColour = StoredColour::parse (colour);

    // hasAttribute keeps an absent mask apart from a written "0".
    if (element.hasAttribute ("note_mask"))
        contents.noteMask = parseIntegerPrefix (element.getStringAttribute ("note_mask"));

    const auto nameText = element.getStringAttribute ("pattern_name");
    auto stepsText = element.getStringAttribute ("pattern_steps");

    // When "pattern_steps" is empty or absent, the steps are read from "pattern_degrees" instead.
    if (stepsText.isEmpty())
        stepsText = element.getStringAttribute ("pattern_degrees");

    contents.stepsText = stepsText;

    const auto& entries = library.getEntries();

    if (nameText.isNotEmpty())
    {
        for (const auto& entry : entries)
        {
            // The name is compared exactly, including case, and a match wins even when the file's
            // steps differ.
            if (entry.name == nameText)
            {
                contents.pattern = entry;
                return contents;
            }
        }
    }

    // With no name match and no steps, pattern stays unset.
    if (stepsText.isEmpty())
        return contents;

    const auto steps = parseStepList (stepsText);

    for (const auto& entry : entries)
    {
        if (entry.steps == steps)
        {
            contents.pattern = entry;
            return contents;
        }
    }

    // Example: the name "Foo" is not in the library and "0,2,4" matches no entry's steps, so the
    // result is {"Foo", {0, 2, 4}}; with no name it would be "Custom".
    contents.pattern = PatternEntry { nameText.isNotEmpty() ? nameText : juce::String ("Custom"), steps };
    return contents;
}

void PresetFile::deployFactoryPresets (const juce::File& folder)
{
    if (! PresetFolder::create (folder))
        return;

    for (const auto& preset : FactoryContent::getPresets())
    {
        const auto file = folder.getChildFile (preset.fileName);

        // A file that already exists is skipped, so a user's edits to a factory preset are kept. A
        // failed write is logged and the loop goes on.
        if (file.exists())
            continue;

        if (! AtomicFileWriter::writeBytes (preset.text, preset.size, file))
            juce::Logger::writeToLog ("Failed to deploy factory preset: " + file.getFullPathName());
    }
}
