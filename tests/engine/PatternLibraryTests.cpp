/*
 * Tests for PatternLibrary and for how LumovanceAudioProcessor uses it. They cover step-list
 * parsing and formatting, the factory library written at first construction, the start-up pattern,
 * loading and lookups, and changes written straight to the file. They also cover a file shared
 * with another instance, a malformed or unopenable file and a full disk. The fixture works in a
 * patterns folder under ScopedTestHome, and a second PatternLibrary on the same folder stands in
 * for another instance reading the same file. CapturingLogger collects log lines so tests can
 * check what was loaded, reported or set aside.
 */
#include "engine/LumovanceAudioProcessor.h"
#include "engine/PatternLibrary.h"
#include "support/ScopedFullDisk.h"
#include "support/ScopedUnopenableFile.h"
#include "support/StringArrayPrinter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Steps = std::vector<int32_t>;

// The fixture file is patterns/user.patterns under the test home, and library starts with no
// folder until loadFrom or setFolder is called.
class PatternLibraryTest : public ::testing::Test
{
protected:
    ScopedTestHome home;
    juce::File folder = home.getFolder().getChildFile ("patterns");
    juce::File file = folder.getChildFile ("user.patterns");
    PatternLibrary library;

    /** A library loaded from a file holding these PATTERN elements. */
    void loadFrom (const juce::String& body, const juce::String& rootTag = "PATTERNS")
    {
        // Writes an XML declaration, a root with version 1 and the given body, then points the
        // library at the folder, which loads the file.
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag +
                                           " version=\"1\">\n" + body + "\n</" + rootTag + ">\n"));
        library.setFolder (folder);
    }

    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry : library.getEntries())
            result.add (entry.name);
        return result;
    }

    /** What a fresh library reads back from the file. */
    juce::StringArray namesOnDisk() const
    {
        // A fresh instance shows what the file holds, as opposed to the list that library keeps in
        // memory.
        PatternLibrary reread;
        reread.setFolder (folder);
        juce::StringArray result;
        for (const auto& entry : reread.getEntries())
            result.add (entry.name);
        return result;
    }
};

// Fifth, Fourth and Rise are entries 0, 1 and 2.
const char* const threeEntries = R"(<PATTERN name="Fifth" steps="0,7"/>
<PATTERN name="Fourth" steps="0,5"/>
<PATTERN name="Rise" steps="0,2,4,7,12"/>)";
} // namespace

//==============================================================================
TEST (PatternSteps, LibraryParserKeepsSixteenValuesInRange)
{
    struct Case
    {
        const char* text;
        Steps expected;
    };

    // For the library parser, an empty token or a non-number becomes 0, while an empty text gives
    // no steps. Values outside -48 to 48, other than -99, are dropped. A numeric prefix is read,
    // so 12abc gives 12 and -7.9 gives -7. Only the first 16 kept values remain, and dropped
    // values do not count towards the 16.
    const Case cases[] {
        { "", {} },
        { "0,4,7,", { 0, 4, 7, 0 } },
        { "0,,7", { 0, 0, 7 } },
        { "0,a,7", { 0, 0, 7 } },
        { " 1 , 2 ,\t3 ", { 1, 2, 3 } },
        { "60,0,-49,-99", { 0, -99 } },
        { "-48,48,+5,12abc,-7.9", { -48, 48, 5, 12, -7 } },
        { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { "99,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        // Too large for 32 bits: dropped, never wrapped round into range.
        { "4294967296,4294967299,-4294967295,99999999999999999999", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parsePatternSteps (c.text), c.expected) << c.text;

    // Values are joined with commas and no spaces, and no steps give an empty string.
    EXPECT_EQ (formatPatternSteps ({ 0, -99, 12 }), "0,-99,12");
    EXPECT_EQ (formatPatternSteps ({}), "");
}

TEST (PatternSteps, PresetParserSkipsEmptyTokensAndKeepsEveryValue)
{
    struct Case
    {
        const char* text;
        Steps expected;
    };

    // Unlike the library parser, this parser skips empty tokens, keeps values of any size and any
    // count, turns non-numbers into 0 and clamps a 32-bit overflow to 2147483647.
    const Case cases[] {
        { "", {} },
        { ",,", {} },
        { "0,,7,", { 0, 7 } },
        { " 1 , x ,-200, 60", { 1, 0, -200, 60 } },
        { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } },
        { "99999999999", { 2147483647 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LumovanceAudioProcessor::parseStepList (c.text), c.expected) << c.text;
}

//==============================================================================
TEST_F (PatternLibraryTest, ConstructionCreatesTheFactoryLibraryAndChoosesTheStartUpPattern)
{
    CapturingLogger log;
    LumovanceAudioProcessor processor;
    const auto& entries = processor.getPatternLibrary().getEntries();

    const juce::StringArray expected { "Unison",        "Octave",     "Scale",       "Scale Dn",    "Pentatonic",
                                       "Pentatonic Dn", "Major 3rd",  "Fourth",      "Fifth",       "Major 6th",
                                       "Minor 7th",     "Major 7th",  "Major Triad", "Minor Triad", "Sus2",
                                       "Sus4",          "Diminished", "Augmented",   "Major 6",     "Dominant 7",
                                       "Major 7",       "Add9",       "Six Nine",    "Minor 6",     "Minor 7",
                                       "Minor Major 7", "Minor Add9", "Minor 11",    "Quartal",     "Open Fifths",
                                       "Rise",          "Return",     "Dream",       "Cascade",     "Survival",
                                       "Triumph" };

    ASSERT_EQ (entries.size(), 36u);
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ (entries[i].name, expected[(int) i]);

    // Entry 32 is Dream, the only factory entry whose steps are checked here.
    EXPECT_EQ (entries[32].steps, (Steps { 0, 2, -2, 4, -4, 6, -2, 3 }));
    // Major Triad Oct is not among the 36 factory names, yet it is the current pattern with steps
    // 0, 4, 7, 12 after construction.
    EXPECT_EQ (processor.getCurrentPatternName(), "Major Triad Oct");
    EXPECT_EQ (processor.getCurrentPatternSteps(), (Steps { 0, 4, 7, 12 }));
    EXPECT_EQ (processor.getPatternStepsText(), "0,4,7,12");

    const auto libraryFile = LumovanceAudioProcessor::getPresetFolder().getChildFile ("user.patterns");
    // The size pins the written factory file byte for byte, so any change to its names, steps or
    // layout changes this number.
    EXPECT_EQ (libraryFile.getSize(), 1775);
    EXPECT_TRUE (log.contains ("Loading patterns from: " + libraryFile.getFullPathName()));

    // Every audio set-up lists the library, one line per entry in order.
    log.clear();
    processor.prepareToPlay (48000.0, 256);
    const auto lines = log.getLines();
    ASSERT_EQ (log.countStartingWith ("Loaded pattern: "), 36);
    EXPECT_TRUE (lines.contains ("Loaded pattern: Unison steps: 1"));
    // Unison and Triumph lie 35 lines apart, so the 36 entries are logged one after another in
    // library order.
    EXPECT_EQ (lines.indexOf ("Loaded pattern: Unison steps: 1") + 35,
               lines.indexOf ("Loaded pattern: Triumph steps: 7"));
}

TEST_F (PatternLibraryTest, AUserStartUpPatternIsChosenByItsStoredName)
{
    const auto presets = LumovanceAudioProcessor::getPresetFolder();
    ASSERT_TRUE (presets.createDirectory());
    // A library file already exists, so construction keeps it. Its entry, matched to the start-up
    // name without regard to case, supplies both the name as stored and its five steps.
    ASSERT_TRUE (
        presets.getChildFile ("user.patterns")
            .replaceWithText ("<PATTERNS><PATTERN name=\"major triad OCT\" steps=\"0,4,7,12,19\"/></PATTERNS>"));

    LumovanceAudioProcessor processor;
    EXPECT_EQ (processor.getCurrentPatternName(), "major triad OCT");
    EXPECT_EQ (processor.getCurrentPatternSteps(), (Steps { 0, 4, 7, 12, 19 }));
}

TEST_F (PatternLibraryTest, AnExistingLibraryIsNeverReplacedAndAMalformedOneLoadsEmpty)
{
    const auto presets = LumovanceAudioProcessor::getPresetFolder();
    ASSERT_TRUE (presets.createDirectory());
    const auto userFile = presets.getChildFile ("user.patterns");

    for (const auto* text : { "", "<PATTERNS><PATTERN name=\"Cut", "<OTHER><PATTERN name=\"A\" steps=\"1\"/></OTHER>" })
    {
        SCOPED_TRACE (text);
        // For the empty case the file is deleted and recreated with no content, and the other
        // texts are written as given.
        ASSERT_TRUE (*text == 0 ? (userFile.deleteFile() && userFile.create().wasOk())
                                : userFile.replaceWithText (text));

        CapturingLogger log;
        LumovanceAudioProcessor processor;

        EXPECT_TRUE (processor.getPatternLibrary().getEntries().empty());
        // Construction leaves the existing file exactly as it was, even when that file is empty or
        // malformed.
        EXPECT_EQ (userFile.loadFileAsString(), juce::String (text));
        // With nothing loaded, the start-up pattern still falls back to Major Triad Oct, and no
        // failure is logged.
        EXPECT_EQ (processor.getCurrentPatternName(), "Major Triad Oct");
        EXPECT_EQ (log.countStartingWith ("Failed"), 0);
    }
}

TEST_F (PatternLibraryTest, LoadTrimsNamesAndSkipsUnusableElements)
{
    // A lowercase root and a lowercase element are still read. A blank name, steps that are all
    // out of range, a missing name, missing steps and other element names are skipped. The
    // duplicate Spaced is kept as a second entry.
    loadFrom (R"(<pattern name="  Spaced  " steps="0,12"/>
<PATTERN name="   " steps="0"/>
<PATTERN name="Far" steps="60,-60"/>
<PATTERN steps="1"/>
<PATTERN name="No steps"/>
<NOTE name="Other" steps="1"/>
<PATTERN name="Spaced" steps="5"/>)",
              "patterns");

    EXPECT_EQ (names(), juce::StringArray ({ "Spaced", "Spaced" }));
    // Lookups return the first match, entry 0 with steps 0, 12.
    EXPECT_EQ (library.findPattern ("spaced"), 0);
    EXPECT_EQ (library.getPattern (" SPACED ")->steps, (Steps { 0, 12 }));
}

TEST_F (PatternLibraryTest, LookupsIgnoreCaseAndSurroundingBlanks)
{
    loadFrom (threeEntries);

    EXPECT_EQ (library.findPattern ("fourth"), 1);
    EXPECT_EQ (library.findPattern ("  RISE\t"), 2);
    // No prefix matching is done, and an empty or blank query finds nothing.
    EXPECT_EQ (library.findPattern ("Fift"), -1);
    EXPECT_EQ (library.findPattern (""), -1);
    EXPECT_EQ (library.findPattern ("   "), -1);
    EXPECT_FALSE (library.getPattern ("Sixth").has_value());
    EXPECT_EQ (library.getPattern ("fifth")->name, "Fifth");
}

TEST_F (PatternLibraryTest, AddReplaceRenameAndDeleteAreWrittenThrough)
{
    loadFrom (threeEntries);

    // Without the replace flag, an existing name, matched in any case, is refused and its steps
    // stay as they were.
    EXPECT_FALSE (library.addOrReplacePattern ("fifth", { 0, 19 }, false));
    EXPECT_EQ (library.getPattern ("Fifth")->steps, (Steps { 0, 7 }));

    // Replacing keeps the stored spelling Fifth and position 0, and changes only the steps.
    EXPECT_TRUE (library.addOrReplacePattern (" fifth ", { 0, 19 }, true));
    EXPECT_EQ (library.getEntries()[0].name, "Fifth");
    EXPECT_EQ (library.getEntries()[0].steps, (Steps { 0, 19 }));

    // A blank name or an empty step list is refused. A new name is trimmed and appended at the
    // end.
    EXPECT_FALSE (library.addOrReplacePattern ("   ", { 1 }, false));
    EXPECT_FALSE (library.addOrReplacePattern ("Empty", {}, false));
    EXPECT_TRUE (library.addOrReplacePattern ("  New One ", { 1, -99, 3 }, false));
    EXPECT_EQ (names(), juce::StringArray ({ "Fifth", "Fourth", "Rise", "New One" }));

    // Renaming to a case variant of its own name is allowed. Renaming to another entry's name, to
    // a blank, or from a missing name is refused.
    EXPECT_TRUE (library.renamePattern ("Fifth", "fifth"));
    EXPECT_FALSE (library.renamePattern ("fifth", "Fourth"));
    EXPECT_FALSE (library.renamePattern ("fifth", "   "));
    EXPECT_FALSE (library.renamePattern ("Missing", "Other"));
    EXPECT_TRUE (library.renamePattern ("RISE", "  Climb "));
    EXPECT_EQ (names(), juce::StringArray ({ "fifth", "Fourth", "Climb", "New One" }));

    EXPECT_TRUE (library.deletePattern ("fourth"));
    // The second delete fails because the entry is already gone.
    EXPECT_FALSE (library.deletePattern ("fourth"));
    EXPECT_EQ (names(), juce::StringArray ({ "fifth", "Climb", "New One" }));

    // The file matches the list after every change, including the steps of the replaced and the
    // added entry.
    EXPECT_EQ (namesOnDisk(), names());

    PatternLibrary reread;
    reread.setFolder (folder);
    EXPECT_EQ (reread.getEntries()[0].steps, (Steps { 0, 19 }));
    EXPECT_EQ (reread.getEntries()[2].steps, (Steps { 1, -99, 3 }));
}

TEST_F (PatternLibraryTest, SaveWritesTheLayoutAndRoundTripsAnyName)
{
    loadFrom (threeEntries);

    // A name with characters beyond ASCII and the five XML-special characters, used to check
    // escaping and the round trip.
    const auto special = juce::String (juce::CharPointer_UTF8 ("\xc3\x9c"
                                                               "ber <&\"'> \xe9\x9f\xb3"));
    ASSERT_TRUE (library.addOrReplacePattern (special, { -48, 48, -99 }, false));

    const auto text = file.loadFileAsString();
    // The layout is CRLF line ends, a blank line after the declaration, a version attribute and
    // two-space indents, with entries in list order.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PATTERNS version=\"1\">\r\n"
                                  "  <PATTERN name=\"Fifth\" steps=\"0,7\"/>\r\n"));
    EXPECT_TRUE (text.endsWith ("/>\r\n</PATTERNS>\r\n"));
    // <, &, " and > are escaped, and the apostrophe is left as it is.
    EXPECT_TRUE (text.contains ("&lt;&amp;&quot;'&gt;"));

    // Characters beyond ASCII are written as numeric references.
    for (auto c : text)
        EXPECT_LT ((int) c, 128);

    // Read back by a fresh instance, the fourth entry has exactly the same name.
    EXPECT_EQ (namesOnDisk()[3], special);
}

//=======================================================================
namespace
{
// The four kinds of change a failed write is tried with, one per test instance.
enum class Change
{
    add,
    replace,
    rename,
    remove
};

struct FailedWriteCase
{
    const char* name;
    Change change;
};

void PrintTo (const FailedWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatternLibraryFailedWriteTest : public PatternLibraryTest, public ::testing::WithParamInterface<FailedWriteCase>
{
protected:
    // Each change targets an entry of threeEntries that exists in the file, so only the write
    // itself can make it fail.
    bool attempt (Change change)
    {
        switch (change)
        {
            case Change::add: return library.addOrReplacePattern ("Longer Name Than Fits", { 0, 1, 2, 3 }, false);
            case Change::replace: return library.addOrReplacePattern ("Fourth", { 0, 6 }, true);
            case Change::rename: return library.renamePattern ("Fifth", "Power");
            case Change::remove: return library.deletePattern ("Rise");
        }

        return false;
    }

    std::vector<Steps> steps() const
    {
        std::vector<Steps> result;
        for (const auto& entry : library.getEntries())
            result.push_back (entry.steps);
        return result;
    }
};
} // namespace

TEST_P (PatternLibraryFailedWriteTest, LeavesTheListAsTheFileHoldsIt)
{
    SKIP_WITHOUT_FULL_DISK();

    loadFrom (threeEntries);
    const auto stepsBefore = steps();

    // Another instance added an entry since this one loaded the file.
    PatternLibrary other;
    other.setFolder (folder);
    ASSERT_TRUE (other.addOrReplacePattern ("From Other", { 0, 3 }, false));
    const auto onDisk = file.loadFileAsString();

    bool changed = true;
    {
        // The full disk lasts only for this scope, so the later checks and the retry run with
        // room.
        ScopedFullDisk diskFull (10);
        changed = attempt (GetParam().change);
    }

    // A failed write returns false and leaves the file byte for byte, with no other file left in
    // the folder. The list is reloaded to what the file holds, including From Other, with no trace
    // of the attempted change.
    EXPECT_FALSE (changed);
    EXPECT_EQ (file.loadFileAsString(), onDisk);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (names(), juce::StringArray ({ "Fifth", "Fourth", "Rise", "From Other" }));
    EXPECT_EQ (names(), namesOnDisk());
    auto expectedSteps = stepsBefore;
    expectedSteps.push_back ({ 0, 3 });
    EXPECT_EQ (steps(), expectedSteps);

    // Once the disk has room, the same change goes through.
    EXPECT_TRUE (attempt (GetParam().change));
    EXPECT_EQ (names(), namesOnDisk());
}

INSTANTIATE_TEST_SUITE_P (Changes, PatternLibraryFailedWriteTest,
                          ::testing::Values (FailedWriteCase { "AddANewPattern", Change::add },
                                             FailedWriteCase { "ReplaceTheSteps", Change::replace },
                                             FailedWriteCase { "Rename", Change::rename },
                                             FailedWriteCase { "Delete", Change::remove }),
                          [] (const ::testing::TestParamInfo<FailedWriteCase>& c)
                          { return std::string (c.param.name); });

TEST_F (PatternLibraryTest, AFailedWriteWithNoFileOnDiskLeavesThisInstancesList)
{
    SKIP_WITHOUT_FULL_DISK();

    loadFrom (threeEntries);
    // With the file gone there is nothing to reload, so after a failed write the list must stay as
    // loaded.
    ASSERT_TRUE (file.deleteFile());

    {
        ScopedFullDisk diskFull (10);
        EXPECT_FALSE (library.addOrReplacePattern ("New", { 0, 1 }, false));
        EXPECT_FALSE (library.deletePattern ("Fifth"));
    }

    // Both changes fail, the in-memory list keeps its three entries and no file is created.
    EXPECT_EQ (names(), juce::StringArray ({ "Fifth", "Fourth", "Rise" }));
    EXPECT_FALSE (file.exists());

    // A library that never had a folder has nowhere to write, so nothing changes either.
    PatternLibrary detached;
    EXPECT_FALSE (detached.addOrReplacePattern ("A", { 1 }, false));
    EXPECT_TRUE (detached.getEntries().empty());
}

TEST_F (PatternLibraryTest, TheAudioSetUpWalkNeverOverlapsAChange)
{
    LumovanceAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    CapturingLogger log;
    std::atomic<bool> done { false };

    // The audio device may prepare on its own thread while the user edits patterns.
    std::thread audio (
        [&]
        {
            // Stops early once the main thread is done, so the join does not wait for all 40
            // rounds.
            for (int i = 0; i < 40 && ! done.load(); ++i)
                processor.prepareToPlay (48000.0, 256);
        });

    auto& processorLibrary = processor.getPatternLibrary();

    for (int i = 0; i < 40; ++i)
    {
        const auto name = "Walk " + juce::String (i);
        ASSERT_TRUE (processorLibrary.addOrReplacePattern (name, { 0, i % 12 }, false));
        ASSERT_TRUE (processorLibrary.renamePattern (name, name + " renamed"));
        ASSERT_TRUE (processorLibrary.deletePattern (name + " renamed"));
    }

    done.store (true);
    audio.join();

    // The edits themselves log nothing here, so every captured line must be a whole "Loaded
    // pattern: " line from prepareToPlay.
    for (const auto& line : log.getLines())
        EXPECT_TRUE (line.startsWith ("Loaded pattern: ")) << line;
}

//==============================================================================
// Several instances share the file.

TEST_F (PatternLibraryTest, EachChangeStartsFromWhatAnotherInstanceWrote)
{
    loadFrom (threeEntries);

    // Another instance, loaded at the same time, changes the file after this one loaded it.
    PatternLibrary other;
    other.setFolder (folder);
    ASSERT_TRUE (other.addOrReplacePattern ("From Other", { 0, 3 }, false));
    ASSERT_TRUE (other.renamePattern ("Rise", "Climb"));

    // The add starts from the file, so it keeps the other instance's entry and rename and appends
    // From This after them.
    ASSERT_TRUE (library.addOrReplacePattern ("From This", { 0, 4 }, false));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Fifth", "Fourth", "Climb", "From Other", "From This" }));
    EXPECT_EQ (names(), namesOnDisk());

    // A rename and a delete go by the file too: the entry the other instance renamed is found under
    // its new name, and its old name is gone.
    EXPECT_FALSE (library.renamePattern ("Rise", "Risen"));
    EXPECT_TRUE (library.deletePattern ("Climb"));
    ASSERT_TRUE (other.deletePattern ("Fifth"));
    // other has deleted Fifth; replacing fourth matches Fourth regardless of case and keeps its
    // stored spelling.
    EXPECT_TRUE (library.addOrReplacePattern ("fourth", { 0, 6 }, true));

    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Fourth", "From Other", "From This" }));
    EXPECT_EQ (library.getPattern ("Fourth")->steps, (Steps { 0, 6 }));
}

TEST_F (PatternLibraryTest, AFileThatIsNotALibraryIsKeptBesideBeforeAFreshOneIsWritten)
{
    for (const auto* text : { "<PATTERNS><PATTERN name=\"Cut", "not xml at all", "<OTHER/>" })
    {
        SCOPED_TRACE (text);
        // loadFrom creates the folder and an empty library, then the file is overwritten with text
        // that is not a library and reloaded, which leaves the list empty.
        loadFrom ({});
        ASSERT_TRUE (file.replaceWithText (text));
        library.setFolder (folder);
        ASSERT_TRUE (library.getEntries().empty());

        // Each set-aside copy gets a new name: .unreadable first, then -2 and -3 while earlier
        // copies still exist, as checked after the loop.
        const auto keptAs = PatternLibrary::getSetAsideFile (file);
        CapturingLogger log;

        // The add succeeds: the unreadable text is kept beside the file, byte for byte, and a
        // fresh library holding only Mine is written.
        EXPECT_TRUE (library.addOrReplacePattern ("Mine", { 0, 7 }, false));

        EXPECT_EQ (keptAs.loadFileAsString(), juce::String (text));
        EXPECT_TRUE (log.contains ("Kept unreadable pattern library as: " + keptAs.getFullPathName()));
        EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Mine" }));
    }

    EXPECT_TRUE (folder.getChildFile ("user.patterns.unreadable").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("user.patterns.unreadable-2").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("user.patterns.unreadable-3").existsAsFile());
}

//==============================================================================
// A library file that cannot be read at all is left alone.

namespace
{
struct UnreadableCase
{
    const char* name;
    bool folderInItsPlace; // else a good file that cannot be opened at that moment
};

void PrintTo (const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatternLibraryUnreadableFileTest : public PatternLibraryTest, public ::testing::WithParamInterface<UnreadableCase>
{
};
} // namespace

TEST_P (PatternLibraryUnreadableFileTest, MakesNoChangeAndSaysSo)
{
    loadFrom (threeEntries);
    const auto before = file.loadFileAsString();

    // A folder takes the file's place, so the path exists but cannot be read as a file.
    if (GetParam().folderInItsPlace)
    {
        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (file.createDirectory());
    }

    CapturingLogger log;
    bool added = true, renamed = true, deleted = true;

    {
        // The file is made unopenable only in the second case, and the scope ends before the
        // checks so it opens again for the retry.
        std::unique_ptr<ScopedUnopenableFile> unopenable;

        if (! GetParam().folderInItsPlace)
        {
            unopenable = std::make_unique<ScopedUnopenableFile> (file);
            ASSERT_TRUE (unopenable->opensFail());
        }

        added = library.addOrReplacePattern ("Mine", { 0, 7 }, false);
        renamed = library.renamePattern ("Fifth", "Power");
        deleted = library.deletePattern ("Rise");
    }

    EXPECT_FALSE (added);
    EXPECT_FALSE (renamed);
    EXPECT_FALSE (deleted);
    EXPECT_EQ (names(), juce::StringArray ({ "Fifth", "Fourth", "Rise" }));
    // Each of the three attempts logs one "Could not read" line. Unlike a malformed file, nothing
    // is set aside, and the folder still holds only the library path.
    EXPECT_EQ (log.countStartingWith ("Could not read pattern library: " + file.getFullPathName()), 3);
    EXPECT_FALSE (log.containsStartingWith ("Kept unreadable"));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);

    if (GetParam().folderInItsPlace)
    {
        EXPECT_TRUE (file.isDirectory());
        return;
    }

    EXPECT_EQ (file.loadFileAsString(), before);

    // Readable again: the change goes through, from what the file holds.
    EXPECT_TRUE (library.renamePattern ("Fifth", "Power"));
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Power", "Fourth", "Rise" }));
}

INSTANTIATE_TEST_SUITE_P (Files, PatternLibraryUnreadableFileTest,
                          ::testing::Values (UnreadableCase { "AFolderInItsPlace", true },
                                             UnreadableCase { "AGoodFileThatCannotBeOpenedForNow", false }),
                          [] (const ::testing::TestParamInfo<UnreadableCase>& c)
                          { return std::string (c.param.name); });
