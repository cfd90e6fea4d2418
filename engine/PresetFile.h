#pragma once

#include "engine/PatternLibrary.h"
#include "engine/StoredColour.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

/** The root attributes of a preset file, in the order they are written. */
struct PresetHeader
{
    juce::String patternName;
    juce::String patternSteps;
    uint32_t uiColour = StoredColour::defaultAccent;
    int32_t noteMask = 0;
    int32_t root = 0;
    int32_t scale = 0;
};

/** What a preset file's root says besides its PARAM values, resolved against the library. */
struct PresetContents
{
    std::optional<uint32_t> uiColour;
    std::optional<int32_t> noteMask;
    std::optional<PatternEntry> pattern;
    juce::String stepsText;
};

/** A preset name as the user typed it, turned into its file in the preset folder, or refused. */
struct PresetFileChoice
{
    /** The preset's file, inside the preset folder; none when the name is refused. */
    std::optional<juce::File> file;

    /** Why the name is refused, in words that can be shown to the user; empty when it is not. */
    juce::String reason;
};

/** The preset file format: its name, writer and readers, and the factory presets. */
namespace PresetFile
{
/** The parameters a preset carries, in the order they are written. */
const juce::StringArray& getSavedParameterIds();

/** The folder's child named after the preset, with ".xml" added unless it already ends so. */
juce::File getFile (const juce::File& folder, const juce::String& presetName);

/** The trimmed name's file in the folder (".xml" added as getFile adds it), unless the name could
    not stand for a file there: empty or blank, a path separator, a leading dot (so ".." too), an
    absolute path, control characters, characters or names the file system does not allow, or a
    file name longer than file systems hold. */
PresetFileChoice chooseFile (const juce::File& folder, const juce::String& typedName);

/** The file of a preset that is to carry exactly this name, as a rename gives it: the trimmed name
    with ".xml" added even when it ends so already (the browser shows "x.xml.xml" as "x.xml"),
    refused as chooseFile refuses. */
PresetFileChoice chooseFileNamed (const juce::File& folder, const juce::String& presetName);

/** The file's name without its ".xml" ending (compared ignoring case). */
juce::String getPresetName (const juce::File& file);

/** A PARAM value: the nearest double to the decimal number the text starts with (after white space
    and an optional sign), read exactly on every system; "nan" and "inf" as those; a number too
    large for a double as an infinity, too small as zero; 0 when the text starts with no number. */
double parseValue (const juce::String& text);

/** A preset's step text: empty tokens skipped, every value kept as written. */
std::vector<int32_t> parseStepList (const juce::String& text);

/** A PARAMETERS element with the six root attributes and no children. */
std::unique_ptr<juce::XmlElement> createElement (const PresetHeader& header);

/** Sets the value of the first PARAM child with this id, or appends a new PARAM. */
void setParamElement (juce::XmlElement& element, const juce::String& id, double value);

/** Creates the file's folder and writes the element through a temporary file. True when written;
    failures are logged, and the previous file stays when the write fails. */
bool write (const juce::XmlElement& element, const juce::File& file);

/** The parsed root of the file, or none after logging why. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

/** The root when it is the state element, else its first child of that tag, else the root. */
const juce::XmlElement& findStateElement (const juce::XmlElement& root, const juce::String& stateType);

/** Reads colour (by the stored-colour rule, so never an invisible one), mask and pattern texts, and
    resolves the pattern against the library: by exact name, then by equal steps, else the file's own
    steps under its name (or "Custom"). */
PresetContents readContents (const juce::XmlElement& element, const PatternLibrary& library);

/** Writes each factory preset that is missing from the folder; never overwrites one. */
void deployFactoryPresets (const juce::File& folder);
} // namespace PresetFile
