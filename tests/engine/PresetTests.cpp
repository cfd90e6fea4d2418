/*
 * Tests preset files. It covers deploying the factory files into an empty or partly edited preset
 * folder, byte-exact writing, and load and save round trips. It also covers how a load resolves
 * patterns, colours, note masks and parameter values, the number parser, the rules for typed
 * names, and rename and delete. The last cases cover failures from an unusable folder or a full
 * disk. Each fixture test runs under ScopedTestHome, and its preset folder does not exist until a
 * processor is constructed, which deploys the factory files there. Many cases write a crafted file
 * with writePreset and presetText, load it by name, then compare the processor's state, a
 * ProcessorSnapshot or the CapturingLogger lines.
 */
#include "engine/FactoryContent.h"
#include "engine/LumovanceAudioProcessor.h"
#include "support/ProcessorInternals.h"
#include "engine/PresetFile.h"
#include "support/ScopedFullDisk.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{
juce::MemoryBlock readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// True only when every line feed follows a carriage return and the block ends in CR LF. A block of
// two bytes or fewer, or text without a final line end, gives false.
bool hasOnlyCrLfLineEnds (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());

    for (size_t i = 0; i < block.getSize(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;

    return block.getSize() > 2 && bytes[block.getSize() - 2] == '\r' && bytes[block.getSize() - 1] == '\n';
}

float valueOf (LumovanceAudioProcessor& processor, const char* id)
{
    // getRawParameterValue gives the value in the parameter's own units rather than normalised, so
    // a clamped gravity reads as 196.
    return processor.getParameterState().getRawParameterValue (id)->load();
}

/** Every state that a preset load may change, to show that a failed load changed none of it. */
struct ProcessorSnapshot
{
    // Parameters are compared as the state's XML text, so any changed attribute or parameter shows
    // as a difference.
    juce::String parameters, patternName, presetName;
    std::vector<int32_t> steps;
    uint32_t colour = 0;
    bool customScale = false;
    float topWidth = 0.0f;

    explicit ProcessorSnapshot (LumovanceAudioProcessor& p)
        : parameters (p.getParameterState().copyState().toXmlString())
        , patternName (p.getCurrentPatternName())
        , presetName (p.getCurrentPresetName())
        , steps (p.getCurrentPatternSteps())
        , colour (p.getPresetUiColour())
        , customScale (p.isCustomScale())
        , topWidth (p.getTopWidth())
    {
    }

    // Every field is compared exactly, including the float top width.
    bool operator== (const ProcessorSnapshot& o) const
    {
        return parameters == o.parameters && patternName == o.patternName && presetName == o.presetName &&
               steps == o.steps && colour == o.colour && customScale == o.customScale && topWidth == o.topWidth;
    }
};

class PresetTest : public ::testing::Test
{
protected:
    // Declared before folder, and members initialise in declaration order, so the test home is in
    // place when the preset folder path is worked out.
    ScopedTestHome home;
    juce::File folder = LumovanceAudioProcessor::getPresetFolder();

    /** A preset file written as given, for the reader's cases. */
    void writePreset (const juce::String& fileName, const juce::String& text)
    {
        // The preset folder must already exist, so the tests construct a processor before writing.
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (text));
    }

    static juce::String presetText (const juce::String& rootAttributes, const juce::String& params)
    {
        // The root attributes go in verbatim, so a case can leave any of them out. Empty params
        // give a preset that names no parameters.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS " + rootAttributes + ">" + params +
               "</PARAMETERS>\n";
    }

    /** The processor's note mask, as a save writes it. */
    static int savedNoteMask (LumovanceAudioProcessor& processor)
    {
        // Saves to a probe file, reads note_mask from the saved XML and deletes the file again. -1
        // means the file could not be parsed or carried no mask.
        processor.savePreset ("mask probe", 0);
        const auto file = LumovanceAudioProcessor::getPresetFolder().getChildFile ("mask probe.xml");
        const auto xml = juce::parseXML (file);
        file.deleteFile();
        return xml != nullptr ? xml->getIntAttribute ("note_mask", -1) : -1;
    }
};

// The sizes the factory files must have on disk.
const std::map<juce::String, int> factorySizes {
    { "Default.xml", 757 },  { "Champagne.xml", 797 },  { "Elegant.xml", 802 }, { "Forever.xml", 818 },
    { "Popcorn.xml", 798 },  { "Slow Down.xml", 820 },  { "Space.xml", 814 },   { "Parallel.xml", 825 },
    { "Mandolin.xml", 845 }, { "Eternity.xml", 802 },   { "Horror.xml", 832 },  { "Romantic.xml", 796 },
    { "Wonder.xml", 832 },   { "user.patterns", 1775 },
};
} // namespace

//==============================================================================
TEST_F (PresetTest, ConstructionOnAnEmptyFolderWritesTheFactoryFilesByteForByte)
{
    // Under the test home the preset folder starts absent, so construction must create it.
    ASSERT_FALSE (folder.exists());

    LumovanceAudioProcessor processor;

    // 13 presets plus user.patterns make the 14 files found, so construction writes nothing else
    // into the folder.
    ASSERT_EQ (FactoryContent::getPresets().size(), 13u);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 14);

    for (const auto& [name, size] : factorySizes)
    {
        SCOPED_TRACE (name);
        const auto bytes = readBytes (folder.getChildFile (name));
        EXPECT_EQ ((int) bytes.getSize(), size);
        EXPECT_TRUE (hasOnlyCrLfLineEnds (bytes));
    }

    // Beyond the sizes, each file must equal its embedded text byte for byte.
    for (const auto& preset : FactoryContent::getPresets())
        EXPECT_EQ (readBytes (folder.getChildFile (preset.fileName)), juce::MemoryBlock (preset.text, preset.size));
}

TEST_F (PresetTest, LaterConstructionsRestoreDeletedFactoryFilesAndNeverReplaceEditedOnes)
{
    {
        // The first construction deploys every file into the empty folder.
        LumovanceAudioProcessor first;
    }

    // An old time on every file shows which ones a later construction writes.
    const auto old = juce::Time (2001, 0, 1, 0, 0);

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        file.setLastModificationTime (old);

    // One factory file is edited and one is deleted; only the deleted file should be written
    // again.
    ASSERT_TRUE (folder.getChildFile ("Default.xml").replaceWithText ("my own edit"));
    // replaceWithText gave the file a new time. Setting the old time back lets the check below
    // tell an untouched file from a rewritten one.
    folder.getChildFile ("Default.xml").setLastModificationTime (old);
    ASSERT_TRUE (folder.getChildFile ("Space.xml").deleteFile());

    {
        LumovanceAudioProcessor second;
    }

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
    {
        SCOPED_TRACE (file.getFileName());
        // Every file except Space.xml keeps the old time. So only the missing file was written,
        // and the edited Default.xml stays as the user left it.
        EXPECT_EQ (file.getLastModificationTime() == old, file.getFileName() != "Space.xml");
    }

    EXPECT_EQ (folder.getChildFile ("Default.xml").loadFileAsString(), "my own edit");
    EXPECT_EQ (folder.getChildFile ("Space.xml").getSize(), 814);
}

TEST_F (PresetTest, TheWriterReproducesEveryFactoryTextFromItsValues)
{
    // The output goes outside the preset folder, so the deployed files are not touched.
    const auto out = home.getFolder().getChildFile ("rewritten");

    for (const auto& preset : FactoryContent::getPresets())
    {
        SCOPED_TRACE (preset.fileName);
        const auto xml = juce::parseXML (preset.getText());
        ASSERT_NE (xml, nullptr);

        // The element is rebuilt only from values parsed out of the factory text: first the six
        // root attributes, then each parameter by id with its value read through parseValue.
        const auto element = PresetFile::createElement (
            { xml->getStringAttribute ("pattern_name"), xml->getStringAttribute ("pattern_steps"),
              StoredColour::parse (xml->getStringAttribute ("ui_colour")), xml->getIntAttribute ("note_mask"),
              xml->getIntAttribute ("root"), xml->getIntAttribute ("scale") });

        for (const auto* param : xml->getChildIterator())
            PresetFile::setParamElement (*element, param->getStringAttribute ("id"),
                                         PresetFile::parseValue (param->getStringAttribute ("value")));

        // Saved under the name without its ending: the writer adds ".xml" once.
        const auto choice =
            PresetFile::chooseFile (out, PresetFile::getPresetName (juce::File ("/" + preset.fileName)));
        ASSERT_TRUE (choice.file.has_value());
        EXPECT_TRUE (PresetFile::write (*element, *choice.file));

        EXPECT_EQ (readBytes (out.getChildFile (preset.fileName)), juce::MemoryBlock (preset.text, preset.size));
    }
}

TEST_F (PresetTest, SaveAfterLoadWritesSixRootAttributesAndFifteenParams)
{
    LumovanceAudioProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Popcorn"));
    // The scale written below, 4, is the one set after the load.
    processor.setScaleIndex (4);
    // The name already ends in ".xml", so the writer must not add a second ending (checked below).
    processor.savePreset ("Mine.xml", 0xfff0e68c);

    const auto file = folder.getChildFile ("Mine.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Mine.xml.xml").exists());
    EXPECT_TRUE (hasOnlyCrLfLineEnds (readBytes (file)));

    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    // Twenty lines: the declaration, a blank line, the root element wrapped over two lines,
    // fifteen PARAM lines and the closing tag.
    ASSERT_EQ (lines.size(), 20);
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "<PARAMETERS pattern_name=\"Fourth\" pattern_steps=\"0,5\" ui_colour=\"fff0e68c\"");
    // The second root line is indented to line up under the first attribute.
    EXPECT_EQ (lines[3], "            note_mask=\"661\" root=\"0\" scale=\"4\">");
    EXPECT_EQ (lines[17], "  <PARAM id=\"top_width\" value=\"6.359999656677246\"/>");
    EXPECT_EQ (lines[19], "</PARAMETERS>");

    const auto saved = juce::parseXML (file);
    const auto factory = juce::parseXML (folder.getChildFile ("Popcorn.xml"));
    ASSERT_NE (saved, nullptr);

    juce::StringArray attributeNames;
    for (int i = 0; i < saved->getNumAttributes(); ++i)
        attributeNames.add (saved->getAttributeName (i));

    EXPECT_EQ (attributeNames,
               juce::StringArray ({ "pattern_name", "pattern_steps", "ui_colour", "note_mask", "root", "scale" }));

    juce::StringArray ids;
    for (const auto* param : saved->getChildIterator())
    {
        ids.add (param->getStringAttribute ("id"));

        // What the file gave comes back (within the parameters' own rounding).
        if (const auto* original = factory->getChildByAttribute ("id", param->getStringAttribute ("id")))
        {
            // The tolerance of 1e-4 allows for the parameters' own rounding of a loaded value.
            EXPECT_NEAR (param->getDoubleAttribute ("value"), original->getDoubleAttribute ("value"), 1.0e-4)
                << param->getStringAttribute ("id");
        }
    }

    // The saved ids, in order, are exactly the writer's list.
    EXPECT_EQ (ids, PresetFile::getSavedParameterIds());
    // Saving under another name leaves the loaded preset's name as it was.
    EXPECT_EQ (processor.getCurrentPresetName(), "Popcorn");
}

//==============================================================================
TEST_F (PresetTest, NameWithOrWithoutEndingLoadsTheSameFile)
{
    LumovanceAudioProcessor processor;

    for (const auto* name : { "Popcorn", "Popcorn.xml" })
    {
        // Loading another preset first means that a load which changed nothing would fail the
        // checks.
        processor.loadPreset ("Default");
        ASSERT_TRUE (processor.loadPreset (name)) << name;
        EXPECT_EQ (processor.getCurrentPresetName(), "Popcorn");
        EXPECT_EQ (processor.getCurrentPatternName(), "Fourth");
        EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 5 }));
        EXPECT_EQ (processor.getPresetUiColour(), 0xfff0e68cu);
    }

    // An ending in capitals is not extended, and the preset name drops it too.
    ASSERT_TRUE (folder.getChildFile ("Popcorn.xml").copyFileTo (folder.getChildFile ("Loud.XML")));
    EXPECT_TRUE (processor.loadPreset ("Loud.XML"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Loud");
}

TEST_F (PresetTest, PatternResolvesByNameThenBySteps)
{
    struct Case
    {
        const char* what;
        juce::String rootAttributes;
        juce::String expectedName;
        std::vector<int32_t> expectedSteps;
    };

    // The name lookup is exact and comes first. Failing that, the steps are parsed with spaces and
    // empty tokens skipped ("0, 4,,7" reads 0,4,7) and matched against the library entries.
    // Unmatched steps keep the file's name, or get "Custom" when the file has none, and empty
    // steps fall back to pattern_degrees. With no usable steps the current pattern stays and no
    // pattern line is logged.
    const Case cases[] {
        { "library name wins over the file's steps",
          "pattern_name=\"Fourth\" pattern_steps=\"0,4,7,12\"",
          "Fourth",
          { 0, 5 } },
        { "the name must match exactly",
          "pattern_name=\"fourth\" pattern_steps=\"0,4,7\"",
          "Major Triad",
          { 0, 4, 7 } },
        { "no name, steps of a library entry", "pattern_steps=\"0, 4,,7\"", "Major Triad", { 0, 4, 7 } },
        { "no name, unknown steps", "pattern_steps=\"1,2,3\"", "Custom", { 1, 2, 3 } },
        { "unknown name keeps the file's steps",
          "pattern_name=\"Mine\" pattern_steps=\"1,-99,60\"",
          "Mine",
          { 1, -99, 60 } },
        { "degrees when the steps are empty", "pattern_steps=\"\" pattern_degrees=\"2,9\"", "Custom", { 2, 9 } },
        { "no steps at all keeps the current pattern", "pattern_name=\"Nothing Known\"", "Octave", { 0, 12 } },
        { "steps of empty tokens only keep it too",
          "pattern_name=\"Blank\" pattern_steps=\" , ,\"",
          "Octave",
          { 0, 12 } },
    };

    LumovanceAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Resets to "Octave" each time, so the cases that keep the pattern can be told apart from
        // a load that set it.
        processor.applyPattern ("Octave", { 0, 12 });
        writePreset ("Case.xml", presetText (c.rootAttributes, {}));

        CapturingLogger log;
        ASSERT_TRUE (processor.loadPreset ("Case"));
        EXPECT_EQ (processor.getCurrentPatternName(), c.expectedName);
        EXPECT_EQ (processor.getCurrentPatternSteps(), c.expectedSteps);
        EXPECT_EQ (log.countStartingWith ("Loaded preset pattern: "), c.expectedName == "Octave" ? 0 : 1);
    }

    CapturingLogger log;
    writePreset ("Case.xml", presetText ("pattern_steps=\"1,2,3\"", {}));
    processor.loadPreset ("Case");
    // The log line names the pattern and its steps joined with commas.
    EXPECT_TRUE (log.contains ("Loaded preset pattern: Custom steps: 1,2,3"));

    // With "Fourth" renamed away, Popcorn's own steps apply under its name.
    ASSERT_TRUE (processor.getPatternLibrary().renamePattern ("Fourth", "Perfect Fourth"));
    ASSERT_TRUE (processor.loadPreset ("Popcorn"));
    EXPECT_EQ (processor.getCurrentPatternName(), "Fourth");
    EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12 }));
}

TEST_F (PresetTest, AStoredColourThatWouldBeInvisibleLoadsAsAVisibleOne)
{
    LumovanceAudioProcessor processor;

    // A six-digit value gains an opaque alpha, and a value with alpha 00 is made opaque. Text that
    // is no number gives the same colour as the first case rather than keeping Elegant's.
    const struct
    {
        const char* stored;
        uint32_t loaded;
    } cases[] = { { "20b2aa", 0xff20b2aa }, { "x", 0xff20b2aa }, { "00ffffff", 0xffffffff }, { "0", 0xff000000 } };

    for (const auto& c : cases)
    {
        // Another preset's colour first, so that the default cannot pass for the colour kept.
        ASSERT_TRUE (processor.loadPreset ("Elegant"));
        ASSERT_EQ (processor.getPresetUiColour(), 0xffff69b4u);

        writePreset ("Outside.xml", presetText (juce::String ("ui_colour=\"") + c.stored + "\"", {}));
        ASSERT_TRUE (processor.loadPreset ("Outside"));
        EXPECT_EQ (processor.getPresetUiColour(), c.loaded) << c.stored;
    }
}

TEST_F (PresetTest, NoteMaskColourAndCustomScale)
{
    LumovanceAudioProcessor processor;
    // The mask a fresh processor saves before any preset load.
    ASSERT_EQ (savedNoteMask (processor), 2741);

    // 4096 sets only bit 12, outside the low 12 bits, so the set is empty and becomes 1. The
    // colour text gives 0xff123456 once its non-hex characters are dropped.
    writePreset ("Mask.xml", presetText ("note_mask=\"4096\" ui_colour=\"#FF12345x6\"", {}));
    ASSERT_TRUE (processor.loadPreset ("Mask"));
    EXPECT_EQ (savedNoteMask (processor), 1);
    // The loaded mask differs from the one before, which makes the scale custom.
    EXPECT_TRUE (processor.isCustomScale());
    EXPECT_EQ (processor.getPresetUiColour(), 0xff123456u);

    // The same mask again is no custom scale; a preset without a colour keeps the last one.
    writePreset ("Same.xml", presetText ("note_mask=\"1\"", {}));
    ASSERT_TRUE (processor.loadPreset ("Same"));
    EXPECT_FALSE (processor.isCustomScale());
    EXPECT_EQ (processor.getPresetUiColour(), 0xff123456u);

    ASSERT_TRUE (processor.loadPreset ("Space"));
    EXPECT_TRUE (processor.isCustomScale());
    EXPECT_EQ (savedNoteMask (processor), 1365);

    // A colour of nine digits keeps its last eight, 0x23456789. Without a note_mask the mask from
    // Space stays, and the scale no longer counts as custom.
    writePreset ("NoMask.xml", presetText ("ui_colour=\"123456789\"", {}));
    ASSERT_TRUE (processor.loadPreset ("NoMask"));
    EXPECT_FALSE (processor.isCustomScale());
    EXPECT_EQ (savedNoteMask (processor), 1365);
    EXPECT_EQ (processor.getPresetUiColour(), 0x23456789u);

    // Only the low 12 bits count, and an empty set becomes C alone.
    writePreset ("Zero.xml", presetText ("note_mask=\"-4096\"", {}));
    // -4096 also has its low 12 bits clear, so it too becomes 1.
    ASSERT_TRUE (processor.loadPreset ("Zero"));
    EXPECT_EQ (savedNoteMask (processor), 1);
}

TEST_F (PresetTest, ParamValuesAreClampedAndBadParamsSkipped)
{
    LumovanceAudioProcessor processor;
    const auto bounceBefore = valueOf (processor, "bounce");

    // Each odd entry tests one rule. Out-of-range values clamp, "abc" parses as 0, "1e400" parses
    // as infinity and an unknown id is logged. An entry missing its id or value, or with an empty
    // id, is skipped without a log line. A lower-case param element is still read.
    writePreset ("Odd.xml", presetText ("", "<PARAM id=\"gravity\" value=\"500\"/>"
                                            "<PARAM id=\"max_bounces\" value=\"3.6\"/>"
                                            "<PARAM id=\"velocity\" value=\"abc\"/>"
                                            "<PARAM id=\"decay\" value=\"nan\"/>"
                                            "<PARAM id=\"time\" value=\"1e400\"/>"
                                            "<PARAM id=\"launch_pos\" value=\"-1e30\"/>"
                                            "<PARAM id=\"top_width\" value=\"8\"/>"
                                            "<PARAM id=\"bottom_width\" value=\"1e30\"/>"
                                            "<PARAM id=\"wobble\" value=\"1\"/>"
                                            "<PARAM value=\"0.6\"/>"
                                            "<PARAM id=\"bounce\"/>"
                                            "<PARAM id=\"\" value=\"0.6\"/>"
                                            "<param id=\"mono\" value=\"1\"/>"));

    CapturingLogger log;
    ASSERT_TRUE (processor.loadPreset ("Odd"));

    // 500 clamps to the gravity parameter's upper bound of 196, 3.6 is stored as 4, and infinity
    // clamps to a time of 2.
    EXPECT_FLOAT_EQ (valueOf (processor, "gravity"), 196.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "max_bounces"), 4.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "velocity"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 0.2f);
    EXPECT_FLOAT_EQ (valueOf (processor, "time"), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "launch_pos"), 0.0f);
    // The parameter keeps 8 within its own range, while the walls below are clamped to 7.2.
    EXPECT_FLOAT_EQ (valueOf (processor, "top_width"), 8.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "bottom_width"), 8.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "bounce"), bounceBefore);
    EXPECT_FLOAT_EQ (valueOf (processor, "mono"), 1.0f);

    // The walls take the widths clamped to what the funnel allows; the parameters keep theirs.
    EXPECT_FLOAT_EQ (processor.getTopWidth(), 7.2f);
    EXPECT_FLOAT_EQ (processor.getBottomWidth(), 7.2f);
    EXPECT_TRUE (processor.getMonoMode());
    EXPECT_FLOAT_EQ (processor.getLaunchPosition(), 0.0f);

    EXPECT_TRUE (log.contains ("Preset parameter not found: wobble"));
    // The log shows each value as written in the file, before any clamping.
    EXPECT_TRUE (log.contains ("Loaded param: gravity = 500"));
    EXPECT_TRUE (log.contains ("Loaded param: max_bounces = 3.6"));
    EXPECT_EQ (log.countStartingWith ("Preset parameter not found: "), 1);
    // Nine entries load: gravity, max_bounces, velocity, decay, time, launch_pos, both widths and
    // mono. The bounce entry without a value is not among them.
    EXPECT_EQ (log.countStartingWith ("Loaded param: "), 9);
}

namespace
{
struct ValueText
{
    const char* what;
    const char* text;
    double expected;
};

/** How ctest lists the case. */
static void PrintTo (const ValueText& c, std::ostream* os)
{
    *os << c.what;
}

constexpr auto infinity = std::numeric_limits<double>::infinity();

// The parser must give the double nearest the text. Leading blanks and a plus sign are allowed,
// trailing text is ignored and an exponent without digits is dropped. Overflow gives signed
// infinity, underflow gives 0, and text without a number gives 0.
const ValueText valueTexts[] = {
    // Factory values (floats written out): the nearest double, not one a last digit off as the
    // framework's own parser on MinGW gives (0.9200000166893004 for the second).
    { "FactoryValue091", "0.9099999666213989", 0.9099999666213989 },
    { "FactoryValue092", "0.9200000166893005", 0.9200000166893005 },
    { "FactoryValue097", "0.9699999690055847", 0.9699999690055847 },
    { "FactoryValue113", "113.0400009155273", 113.0400009155273 },
    { "ShortDecimal", "0.92", 0.92 },
    { "SeventeenDigits", "0.30000000000000004", 0.30000000000000004 },
    { "MoreDigitsThanADoubleHolds", "0.1000000000000000055511151231257827021181583404541015625", 0.1 },
    { "Whole", "8", 8.0 },
    { "WholeWithPoint", "8.", 8.0 },
    { "OnlyAFraction", ".5", 0.5 },
    { "Exponent", "1.5e2", 150.0 },
    { "LeadingSpaceAndPlus", " \t+2.25", 2.25 },
    { "Negative", "-1e30", -1e30 },
    { "TrailingText", "3.6abc", 3.6 },
    { "ExponentWithoutDigits", "2e", 2.0 },
    { "TooLarge", "1e400", infinity },
    { "TooLargeNegative", "-12345e999", -infinity },
    { "TooSmall", "1e-400", 0.0 },
    { "ManyDigitsTooSmall", "123456789e-500", 0.0 },
    { "Infinity", "-INF", -infinity },
    { "NoNumber", "abc", 0.0 },
    { "DoubleSign", "--5", 0.0 },
    { "Empty", "", 0.0 },
};

class PresetValueText : public ::testing::TestWithParam<ValueText>
{
};
} // namespace

TEST_P (PresetValueText, ReadsAsTheNearestDouble)
{
    const auto& c = GetParam();
    // Exact equality requires the nearest double itself, not one a last bit off. NaN is tested
    // separately because it never compares equal.
    EXPECT_EQ (PresetFile::parseValue (c.text), c.expected) << c.text;
}

// Test names come from each case's what field, so each must be unique and valid as a test name.
INSTANTIATE_TEST_SUITE_P (Texts, PresetValueText, ::testing::ValuesIn (valueTexts),
                          [] (const ::testing::TestParamInfo<ValueText>& testCase)
                          { return std::string (testCase.param.what); });

TEST (PresetValueTextNaN, ReadsAsNaN)
{
    // Letter case, a sign and leading blanks do not stop "nan" from reading as NaN.
    EXPECT_TRUE (std::isnan (PresetFile::parseValue ("nan")));
    EXPECT_TRUE (std::isnan (PresetFile::parseValue (" -NaN")));
}

TEST_F (PresetTest, LoadingWorksBeforeAndAfterTheWorldExists)
{
    LumovanceAudioProcessor processor;
    // Before prepareToPlay no world exists, so the load can only store the widths and the flags.
    ASSERT_FALSE (flowOf (processor).getPhysics().exists());

    // Hiding the walls before the load is undone by Champagne's own setting.
    processor.setWallsHidden (true);
    ASSERT_TRUE (processor.loadPreset ("Champagne"));
    EXPECT_FALSE (processor.getWallsHidden());
    EXPECT_TRUE (processor.getBallCollisions());
    EXPECT_NEAR (processor.getTopWidth(), 4.91f, 1.0e-4f);
    EXPECT_NEAR (processor.getBottomWidth(), 0.75f, 1.0e-4f);
    // The new widths wait for the walls' next rebuild.
    EXPECT_TRUE (flowOf (processor).getPhysics().areWallsDirty());

    processor.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi); // takes the widths the load left for the walls
    processor.setWallsHidden (true);
    // The hide request reaches the world at this next block.
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (flowOf (processor).getPhysics().areWallsSensors());

    ASSERT_TRUE (processor.loadPreset ("Elegant"));
    // The processor's settings change at the load, before any block runs.
    EXPECT_FALSE (processor.getWallsHidden());
    EXPECT_FALSE (processor.getBallCollisions());

    // The audio thread makes the walls solid again at its next block.
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (flowOf (processor).getPhysics().areWallsSensors());
}

//==============================================================================
TEST_F (PresetTest, UnreadablePresetsChangeNothingAndSayWhy)
{
    struct Case
    {
        const char* what;
        const char* text; // nullptr: no file at all
        const char* line;
    };

    // Each unreadable file must fail with a single log line naming its full path.
    const Case cases[] {
        { "missing", nullptr, "Preset file not found: " },
        { "empty", "", "Could not parse preset XML: " },
        { "truncated",
          "<?xml version=\"1.0\"?>\n<PARAMETERS pattern_name=\"Add9\">\n  <PARAM id=\"bounce\" value=\"0.6\"/>\n  <PA",
          "Could not parse preset XML: " },
        { "not XML", "bounce = 0.6\ngravity = 20\n", "Could not parse preset XML: " },
        { "binary", "\x01\x02\xff\xfe<", "Could not parse preset XML: " },
    };

    LumovanceAudioProcessor processor;
    // A non-default preset is loaded first, so the snapshot would catch a load that reset
    // anything.
    ASSERT_TRUE (processor.loadPreset ("Horror"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile (juce::String (c.what) + ".xml");

        if (c.text != nullptr)
        {
            // JUCE's replaceWithData deletes the file when given no bytes, so the empty case
            // creates the file instead.
            ASSERT_TRUE (*c.text == 0 ? file.create().wasOk() : file.replaceWithData (c.text, std::strlen (c.text)));
        }

        const ProcessorSnapshot before (processor);
        CapturingLogger log;

        EXPECT_FALSE (processor.loadPreset (c.what));
        // Exactly one line: the reason followed by the full path.
        EXPECT_EQ (log.getLines(), juce::StringArray (juce::String (c.line) + file.getFullPathName()));
        EXPECT_TRUE (ProcessorSnapshot (processor) == before);

        if (c.text != nullptr)
        {
            // The failed load leaves the file's bytes untouched.
            EXPECT_EQ (readBytes (file), juce::MemoryBlock (c.text, std::strlen (c.text)));
        }
    }

    // A folder with a preset's name is no preset either.
    ASSERT_TRUE (folder.getChildFile ("Folder.xml").createDirectory());
    // A directory named Folder.xml is not read as a preset.
    EXPECT_FALSE (processor.loadPreset ("Folder"));
}

TEST_F (PresetTest, OtherRootsAreReadLeniently)
{
    LumovanceAudioProcessor processor;

    // The state element inside another root is found.
    writePreset ("Wrapped.xml", "<WRAP><OTHER/><Parameters pattern_steps=\"1,2\"><PARAM id=\"bounce\" value=\"0.6\"/>"
                                "</Parameters></WRAP>");
    ASSERT_TRUE (processor.loadPreset ("Wrapped"));
    EXPECT_FLOAT_EQ (valueOf (processor, "bounce"), 0.6f);
    EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 1, 2 }));

    // Any other root is read as the preset itself: what it names applies, the rest stays.
    writePreset ("Html.xml", "<html><body>hello</body></html>");
    const auto parametersBefore = processor.getParameterState().copyState().toXmlString();
    // The load still succeeds and sets the preset name, although the file names nothing.
    ASSERT_TRUE (processor.loadPreset ("Html"));
    EXPECT_EQ (processor.getParameterState().copyState().toXmlString(), parametersBefore);
    // The steps from Wrapped stay, since this file gives none.
    EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ (processor.getCurrentPresetName(), "Html");
}

TEST_F (PresetTest, AVeryLongStepListIsTakenAsWritten)
{
    LumovanceAudioProcessor processor;

    juce::StringArray values;
    // Values cycle from -12 to 12, so entry 9999 is 9999 % 25 - 12 = 24 - 12 = 12.
    for (int i = 0; i < 10000; ++i)
        values.add (juce::String (i % 25 - 12));

    writePreset ("Long.xml",
                 presetText ("pattern_name=\"Long\" pattern_steps=\"" + values.joinIntoString (",") + "\"", {}));

    CapturingLogger log;
    ASSERT_TRUE (processor.loadPreset ("Long"));
    const auto steps = processor.getCurrentPatternSteps();
    ASSERT_EQ (steps.size(), 10000u);
    EXPECT_EQ (steps[9999], 9999 % 25 - 12);
    EXPECT_EQ (processor.getCurrentPatternName(), "Long");
    // The log line begins with the first steps of the list, -12 and -11.
    EXPECT_EQ (log.countStartingWith ("Loaded preset pattern: Long steps: -12,-11,"), 1);

    // Saved again, the whole list comes back.
    processor.savePreset ("Long again", 0xff000000);
    // Another pattern is applied in between, so the reload must bring the long list back from the
    // file.
    processor.applyPattern ("Short", { 0 });
    ASSERT_TRUE (processor.loadPreset ("Long again"));
    EXPECT_EQ (processor.getCurrentPatternSteps(), steps);
}

TEST_F (PresetTest, NamesWithNonAsciiAndXmlSpecialsRoundTrip)
{
    LumovanceAudioProcessor processor;

#if JUCE_WINDOWS
    // Windows refuses < > and " in a file name; & and ' are XML specials it takes.
    const auto presetName = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 &' \xe9\x9f\xb3 \xf0\x9f\x8e\xb5"));
#else
    // Non-ASCII characters in UTF-8 together with all five XML special characters, which file
    // names on this platform accept.
    const auto presetName = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 <&\"'> \xe9\x9f\xb3 \xf0\x9f\x8e\xb5"));
#endif
    const auto patternName = juce::String (juce::CharPointer_UTF8 ("\xd0\x9c\xd0\xb5\xd0\xbb & <b> \"q\" 'a'"));

    processor.applyPattern (patternName, { 3, -99, 15 });
    processor.savePreset (presetName, 0xff010203);

    // The file name is the typed name plus ".xml", with nothing escaped.
    const auto file = folder.getChildFile (presetName + ".xml");
    ASSERT_TRUE (file.existsAsFile());

    processor.applyPattern ("Other", { 0 });
    ASSERT_TRUE (processor.loadPreset (presetName));
    EXPECT_EQ (processor.getCurrentPresetName(), presetName);
    EXPECT_EQ (processor.getCurrentPatternName(), patternName);
    EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 3, -99, 15 }));
    EXPECT_EQ (processor.getPresetUiColour(), 0xff010203u);
}

//==============================================================================
// Typed preset names: every preset operation turns the name into a file in the preset folder or
// refuses it, with a reason the editor can show.

namespace
{
struct RefusedName
{
    const char* what;
    juce::String name;
    const char* reason;
};

/** How ctest lists the case. */
static void PrintTo (const RefusedName& c, std::ostream* os)
{
    *os << c.what;
}

// Path separators, a leading dot or ~, names that are empty after trimming or after dropping the
// ending, control characters and overlong names are refused. 234 characters pass (see
// UsableNamesAreTrimmedAndStayInThePresetFolder) and 235 do not.
const RefusedName refusedNames[] = {
    { "ParentFolder", "../Escaped", "A preset name cannot contain / or \\." },
    { "SubFolder", "sub/Nested", "A preset name cannot contain / or \\." },
    { "AbsolutePath", "/tmp/Absolute", "A preset name cannot contain / or \\." },
    { "Backslash", "back\\slash", "A preset name cannot contain / or \\." },
    { "TwoDots", "..", "A preset name cannot start with a dot." },
    { "OneDot", ".", "A preset name cannot start with a dot." },
    { "HiddenFile", ".hidden", "A preset name cannot start with a dot." },
    { "HomeFolder", "~root", "A preset name cannot start with ~." },
    { "Empty", "", "Please enter a name for the preset." },
    { "Blank", " \t ", "Please enter a name for the preset." },
    { "OnlyTheEnding", ".xml", "Please enter a name for the preset." },
    { "LineFeed", "two\nlines", "A preset name cannot contain control characters." },
    { "ControlCharacter", juce::String ("bell") + juce::String::charToString (7),
      "A preset name cannot contain control characters." },
    { "TooLong", juce::String::repeatedString ("n", 235), "That name is too long for a preset." },
#if JUCE_WINDOWS
    { "CharacterWindowsRefuses", "a<b", "A preset name cannot contain any of < > : \" | ? *." },
    { "DeviceName", "Con.txt", "\"Con.txt\" is a name the system keeps for itself." },
#endif
};

// The preset fixture gives each name its own test home.
class RefusedPresetName : public PresetTest, public ::testing::WithParamInterface<RefusedName>
{
};
} // namespace

TEST_P (RefusedPresetName, IsRefusedWithItsReasonByEveryOperation)
{
    const auto& c = GetParam();

#if JUCE_WINDOWS
    if (c.name.startsWithChar ('~'))
        GTEST_SKIP() << "a leading ~ names a home folder on Linux only; on Windows it is a plain name";
#endif

    LumovanceAudioProcessor processor;
    // Saves a real preset to rename from, and counts files to show that no refused operation
    // writes anything.
    ASSERT_TRUE (processor.savePreset ("Mine", 0xff20b2aa));
    const auto filesBefore = home.getFolder().findChildFiles (juce::File::findFiles, true).size();

    const auto choice = LumovanceAudioProcessor::choosePresetFile (c.name);
    EXPECT_FALSE (choice.file.has_value());
    EXPECT_EQ (choice.reason, c.reason);

    CapturingLogger log;
    EXPECT_FALSE (processor.savePreset (c.name, 0xff20b2aa));
    EXPECT_FALSE (processor.loadPreset (c.name));
    EXPECT_FALSE (processor.renamePreset ("Mine", c.name));
    EXPECT_FALSE (processor.renamePreset (c.name, "Other"));
    EXPECT_FALSE (processor.deletePreset (c.name));

    // Each of the five operations logs one refusal, giving the name in quotes and the reason.
    EXPECT_EQ (log.countStartingWith ("Refused preset name: "), 5);
    EXPECT_TRUE (log.contains ("Refused preset name: \"" + c.name + "\" (" + c.reason + ")"));
    EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, true).size(), filesBefore);
    // A rename refused for its new name leaves the old file in place.
    EXPECT_TRUE (folder.getChildFile ("Mine.xml").existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (Names, RefusedPresetName, ::testing::ValuesIn (refusedNames),
                          [] (const ::testing::TestParamInfo<RefusedName>& testCase)
                          { return std::string (testCase.param.what); });

TEST_F (PresetTest, UsableNamesAreTrimmedAndStayInThePresetFolder)
{
    struct Case
    {
        juce::String typed, fileName;
    };

    // Blanks around the name are trimmed and dots inside are kept. An ending of ".xml" in any
    // letter case is not added again, and ~ is refused only at the start.
    const Case cases[] = {
        { "Plain", "Plain.xml" },
        { "  Trimmed\t", "Trimmed.xml" },
        { "Dots..Inside", "Dots..Inside.xml" },
        { "Ends.XML", "Ends.XML" },
        { "tilde ~ inside", "tilde ~ inside.xml" },
        { juce::String::repeatedString ("n", 234), juce::String::repeatedString ("n", 234) + ".xml" },
    };

    LumovanceAudioProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto choice = LumovanceAudioProcessor::choosePresetFile (c.typed);
        ASSERT_TRUE (choice.file.has_value());
        EXPECT_EQ (*choice.file, folder.getChildFile (c.fileName));
        EXPECT_TRUE (choice.reason.isEmpty());

        EXPECT_TRUE (processor.savePreset (c.typed, 0xff20b2aa));
        EXPECT_TRUE (folder.getChildFile (c.fileName).existsAsFile());
        EXPECT_TRUE (processor.loadPreset (c.typed));
    }
}

TEST_F (PresetTest, RenameMovesTheFileButNeverOverAnother)
{
    LumovanceAudioProcessor processor;
    ASSERT_TRUE (processor.savePreset ("Mine", 0xff20b2aa));
    const auto mine = readBytes (folder.getChildFile ("Mine.xml"));
    const auto factory = readBytes (folder.getChildFile ("Default.xml"));

    CapturingLogger log;
    // A rename never replaces another file, including a factory preset.
    EXPECT_FALSE (processor.renamePreset ("Mine", "Default"));
    EXPECT_TRUE (log.contains ("Preset file already exists: " + folder.getChildFile ("Default.xml").getFullPathName()));
    EXPECT_EQ (readBytes (folder.getChildFile ("Default.xml")), factory);
    EXPECT_EQ (readBytes (folder.getChildFile ("Mine.xml")), mine);

    // The new name is the preset's name as its tile shows it: "Mine.xml" is the file
    // "Mine.xml.xml", not Mine's own file.
    EXPECT_TRUE (processor.renamePreset ("Mine", "Mine.xml"));
    EXPECT_FALSE (folder.getChildFile ("Mine.xml").exists());
    EXPECT_EQ (readBytes (folder.getChildFile ("Mine.xml.xml")), mine);
    // renamePresetFile takes the file itself, so the ".xml.xml" file can be renamed back.
    EXPECT_TRUE (processor.renamePresetFile (folder.getChildFile ("Mine.xml.xml"), "Mine"));
    EXPECT_EQ (readBytes (folder.getChildFile ("Mine.xml")), mine);

    EXPECT_FALSE (processor.renamePreset ("Nobody", "Somebody"));
    EXPECT_TRUE (log.contains ("Preset file not found: " + folder.getChildFile ("Nobody.xml").getFullPathName()));
    EXPECT_FALSE (folder.getChildFile ("Somebody.xml").exists());

    // The new name is trimmed like any typed name.
    EXPECT_TRUE (processor.renamePreset ("Mine", " Yours "));
    EXPECT_FALSE (folder.getChildFile ("Mine.xml").exists());
    EXPECT_EQ (readBytes (folder.getChildFile ("Yours.xml")), mine);
    EXPECT_EQ (processor.getCurrentPresetName(), "Default") << "the loaded preset's name stays";
}

TEST_F (PresetTest, AFileGivenByTheEditorIsActedOnOnlyInsideThePresetFolder)
{
    LumovanceAudioProcessor processor;
    ASSERT_TRUE (processor.savePreset ("Mine", 0xff20b2aa));

    // A preset file that lies elsewhere, and one in a folder below the preset folder.
    const auto elsewhere = home.getFolder().getChildFile ("Elsewhere.xml");
    const auto below = folder.getChildFile ("sub/Below.xml");
    ASSERT_TRUE (folder.getChildFile ("Mine.xml").copyFileTo (elsewhere));
    ASSERT_TRUE (below.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Mine.xml").copyFileTo (below));

    CapturingLogger log;

    // One file lies above the folder and one below it. Each operation refuses them as not found
    // and leaves the file.
    for (const auto& file : { elsewhere, below })
    {
        EXPECT_FALSE (processor.loadPresetFile (file));
        EXPECT_FALSE (processor.renamePresetFile (file, "Moved"));
        EXPECT_FALSE (processor.deletePresetFile (file));
        EXPECT_TRUE (file.existsAsFile());
        // Three lines per file, one from each operation.
        EXPECT_EQ (log.countStartingWith ("Preset file not found: " + file.getFullPathName()), 3);
    }

    EXPECT_EQ (processor.getCurrentPresetName(), "Default");
    EXPECT_FALSE (folder.getChildFile ("Moved.xml").exists());

    // The folder's own file.
    EXPECT_TRUE (processor.loadPresetFile (folder.getChildFile ("Mine.xml")));
    EXPECT_EQ (processor.getCurrentPresetName(), "Mine");
    // Inside the folder the same calls act normally.
    EXPECT_TRUE (processor.deletePresetFile (folder.getChildFile ("Mine.xml")));
}

TEST_F (PresetTest, DeleteRemovesOnlyAnExistingPresetFile)
{
    LumovanceAudioProcessor processor;
    ASSERT_TRUE (processor.savePreset ("Mine", 0xff20b2aa));

    EXPECT_TRUE (processor.deletePreset ("Mine"));
    EXPECT_FALSE (folder.getChildFile ("Mine.xml").exists());

    CapturingLogger log;
    // A second delete finds nothing and logs the path.
    EXPECT_FALSE (processor.deletePreset ("Mine"));
    EXPECT_TRUE (log.contains ("Preset file not found: " + folder.getChildFile ("Mine.xml").getFullPathName()));

    // A folder of that name is no preset file and stays.
    ASSERT_TRUE (folder.getChildFile ("Folder.xml").createDirectory());
    // A directory with the preset's name is refused and left in place.
    EXPECT_FALSE (processor.deletePreset ("Folder"));
    EXPECT_TRUE (folder.getChildFile ("Folder.xml").isDirectory());
}

TEST_F (PresetTest, AnUnusablePresetFolderIsReportedAndNothingIsWritten)
{
    // The folder's grandparent is a regular file, which stops root as well as any user.
    const auto audio = home.getFolder().getChildFile (".config/Audio");
    ASSERT_TRUE (audio.getParentDirectory().createDirectory());
    ASSERT_TRUE (audio.replaceWithText ("not a folder"));

    CapturingLogger log;
    LumovanceAudioProcessor processor;

    // Construction logs the failure twice and still finishes: the pattern library is empty, and
    // the processor keeps its own pattern and parameter defaults.
    EXPECT_EQ (log.countStartingWith ("Failed to create preset folder: "), 2);
    EXPECT_TRUE (log.contains ("Loading patterns from: " + folder.getChildFile ("user.patterns").getFullPathName()));
    EXPECT_TRUE (processor.getPatternLibrary().getEntries().empty());
    EXPECT_EQ (processor.getCurrentPatternName(), "Major Triad Oct");
    EXPECT_EQ (processor.getCurrentPatternSteps(), (std::vector<int32_t> { 0, 4, 7, 12 }));
    EXPECT_FLOAT_EQ (valueOf (processor, "gravity"), 85.52f);

    log.clear();
    // A save tries to create the folder again, and that failure is its only log line.
    EXPECT_FALSE (processor.savePreset ("Mine", 0xff20b2aa));
    EXPECT_EQ (log.countStartingWith ("Failed to create preset folder: "), 1);
    EXPECT_EQ (log.getLines().size(), 1);

    log.clear();
    EXPECT_FALSE (processor.loadPreset ("Mine"));
    EXPECT_TRUE (log.contains ("Preset file not found: " + folder.getChildFile ("Mine.xml").getFullPathName()));
    // The blocking file is left as it was.
    EXPECT_EQ (audio.loadFileAsString(), "not a folder");
}

TEST_F (PresetTest, AFailedWriteKeepsThePreviousFile)
{
    SKIP_WITHOUT_FULL_DISK();

    LumovanceAudioProcessor processor;
    EXPECT_TRUE (processor.savePreset ("Mine", 0xff20b2aa));

    const auto file = folder.getChildFile ("Mine.xml");
    const auto before = readBytes (file);
    ASSERT_GT (before.getSize(), 200u);

    // A different preset is loaded so that the attempted save would differ from the file on disk.
    ASSERT_TRUE (processor.loadPreset ("Wonder"));
    CapturingLogger log;

    {
        // Like a disk that is full, or on Linux one that fills up part-way through the write.
        ScopedFullDisk diskFull (100);
        EXPECT_FALSE (processor.savePreset ("Mine", 0xff90ee90));
    }

    EXPECT_TRUE (log.contains ("Failed to write preset file to disk: " + file.getFullPathName()));
    // The earlier bytes survive the failed write.
    EXPECT_EQ (readBytes (file), before);
    // There is only one file matching Mine, and no hidden file: the failed write left nothing
    // extra beside it.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*Mine*").size(), 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false).size(),
               folder.findChildFiles (juce::File::findFiles, false).size());
}

TEST_F (PresetTest, AFailedDeployLeavesNoPartialFactoryFile)
{
    SKIP_WITHOUT_FULL_DISK();

    {
        CapturingLogger log;
        std::unique_ptr<LumovanceAudioProcessor> processor;

        {
            // Checked only after the limit is gone, so that a report written to a file is not cut.
            ScopedFullDisk diskFull (500);
            processor = std::make_unique<LumovanceAudioProcessor>();
        }

        // Under the limit every one of the 13 factory presets fails to deploy, and each failure
        // names its path.
        EXPECT_EQ (log.countStartingWith ("Failed to deploy factory preset: "), 13);
        EXPECT_TRUE (log.contains ("Failed to deploy factory preset: " +
                                   folder.getChildFile ("Slow Down.xml").getFullPathName()));
        EXPECT_TRUE (log.contains ("Failed to initialise user patterns: " +
                                   folder.getChildFile ("user.patterns").getFullPathName()));
        // With user.patterns unwritten the library stays empty.
        EXPECT_TRUE (processor->getPatternLibrary().getEntries().empty());
    }

    // Nothing half-written stands in the way: the next start writes every file whole.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 0);

    // With the limit gone, a fresh construction deploys every file at its full size. This shows
    // that no partial file from the failed start was taken as already present.
    LumovanceAudioProcessor processor;

    for (const auto& [name, size] : factorySizes)
        EXPECT_EQ (folder.getChildFile (name).getSize(), size) << name;

    // The user patterns file now loads, with 36 entries.
    EXPECT_EQ (processor.getPatternLibrary().getEntries().size(), 36u);
}
