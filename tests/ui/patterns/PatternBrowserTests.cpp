/*
 * Checks the pattern browser panel at the editor's 720 x 500 size: its layout, tile grid and tile
 * colours, the harmonic complexity measure behind those colours, and how tile clicks, list
 * buttons, builder edits, MIDI entry and the help button become callbacks. The PatternBrowserTest
 * fixture reads the factory patterns through the real PatternLibrary inside a ScopedTestHome
 * folder. It records every callback as a line of text in calls, so each test compares the whole
 * sequence the owner was told. Three names move separately: the chosen (previewed) pattern, the
 * active one the owner loaded, and the one the status label shows. Parameterized suites cover grid
 * sizes, complexity values and factory tile colours.
 */
#include "ui/patterns/PatternBrowserComponent.h"
#include "ui/patterns/PatternComplexity.h"

#include "engine/PatternLibrary.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/DoubleClick.h"
#include "ui/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace
{
using Bounds = juce::Rectangle<int>;
using Steps = std::vector<int>;
// Step value for a rest; Skip appends it and the complexity measure ignores it.
constexpr int rest = -99;

// Steps as the call log writes them; for example {0, 7, -99} becomes "0,7,-99".
juce::String joined (const Steps& steps)
{
    juce::StringArray texts;

    for (auto step : steps)
        texts.add (juce::String (step));

    return texts.joinIntoString (",");
}

/** The 36 factory patterns, read through the real library from the factory file. */
std::vector<PatternListEntry> factoryPatterns()
{
    // ensureUserPatternsFile puts the patterns file in the scoped folder before the library reads
    // it. The folder lasts only for this call, so the entries are copied out as plain names and
    // step vectors.
    ScopedTestHome home;
    PatternLibrary::ensureUserPatternsFile (home.getFolder());
    PatternLibrary library;
    library.setFolder (home.getFolder());

    std::vector<PatternListEntry> entries;

    for (const auto& entry : library.getEntries())
        entries.push_back ({ entry.name, Steps (entry.steps.begin(), entry.steps.end()) });

    return entries;
}

std::vector<PatternListEntry> numberedPatterns (int count)
{
    std::vector<PatternListEntry> entries;

    for (int i = 0; i < count; ++i)
        entries.push_back ({ "P" + juce::String (i), { 0, i % 12 } });

    return entries;
}

/** The browser at its size in the editor, 720 x 500, over the factory library. Every callback is
    written to a log. */
class PatternBrowserTest : public ::testing::Test
{
protected:
    PatternBrowserTest()
    {
        // The layout expectations below assume this size.
        browser.setSize (720, 500);
        browser.onMidiEntryToggled = [this] (bool on) { calls.add (on ? "midi on" : "midi off"); };
        browser.onLoadPattern = [this] (const juce::String& name) { calls.add ("load " + name); };
        browser.onRenamePattern = [this] (const juce::String& name) { calls.add ("rename " + name); };
        browser.onDeletePattern = [this] (const juce::String& name) { calls.add ("delete " + name); };
        browser.onPatternEdited = [this] (const juce::String& name, const Steps& steps)
        { calls.add ("edited " + name + " " + joined (steps)); };
        browser.onClose = [this] { calls.add ("close"); };
        browser.onPatternSelected = [this] (const juce::String& name) { calls.add ("selected " + name); };
        browser.onSavePattern = [this] (const juce::String& name, const Steps& steps)
        { calls.add ("save " + name + " " + joined (steps)); };
        // The patterns are set last, after every callback is in place.
        browser.setPatterns (factoryPatterns());
    }

    juce::TextButton& button (const juce::String& text)
    {
        auto* b = findTextButton (browser, text);
        EXPECT_NE (b, nullptr) << text;
        return *b;
    }

    bool enabled (const juce::String& text) { return button (text).isEnabled(); }

    PatternButton& tile (const juce::String& name)
    {
        // Tiles are matched by component ID, which setPatterns sets to the pattern name.
        for (const auto& t : browser.getTiles())
            if (t->getComponentID() == name)
                return *t;

        ADD_FAILURE() << "no tile " << name;
        return *browser.getTiles().front();
    }

    // Names of the tiles that have isSelected set, in tile order.
    juce::StringArray highlightedTiles() const
    {
        juce::StringArray names;

        for (const auto& t : browser.getTiles())
            if (t->isSelected)
                names.add (t->getButtonText());

        return names;
    }

    juce::String status() { return labelWithTextStarting ("Pattern: ")->getText(); }

    juce::Label* labelWithTextStarting (const juce::String& start)
    {
        // The status label is the one whose text starts with "Pattern: ".
        return findChild<juce::Label> (browser, [&start] (juce::Label& l) { return l.getText().startsWith (start); });
    }

    juce::Button& midiEntryButton()
    {
        // The MIDI Entry toggle is a DrawableButton inside the builder, found by its name.
        auto* b = findChild<juce::DrawableButton> (browser.builder, [] (juce::DrawableButton& d)
                                                   { return d.getName() == "MIDI Entry"; });
        EXPECT_NE (b, nullptr);
        return *b;
    }

    /** A click on the builder's key strip, which appends the key's value (-12..12 are visible). */
    void clickKey (int value)
    {
        // The key strip's 25 rows, for values 12 down to -12, share 164 pixels starting at y 8, so
        // each row is 6.56 high. The click lands mid-row at x 20; value 4 gives y 8 + 8.5 * 6.56 =
        // 63.76.
        const auto rowHeight = 164.0f / 25.0f;
        builderMouse.click ({ 20.0f, 8.0f + ((float) (12 - value) + 0.5f) * rowHeight });
    }

    PatternBrowserComponent browser;
    // Declared after browser, so the builder this mouse targets already exists when the mouse is
    // constructed.
    SyntheticMouse builderMouse { browser.builder };
    juce::StringArray calls;
};
} // namespace

TEST_F (PatternBrowserTest, LaysOutAtTheEditorsSize)
{
    // Header row at y 12, 28 high, laid out right to left from the right margin at 708: X, then
    // Delete, Rename and Load with 6-pixel gaps. The status label takes the rest, from x 12 up to
    // Load.
    EXPECT_EQ (button ("X").getBounds(), Bounds (680, 12, 28, 28));
    EXPECT_EQ (button ("Delete").getBounds(), Bounds (604, 12, 70, 28));
    EXPECT_EQ (button ("Rename").getBounds(), Bounds (522, 12, 76, 28));
    EXPECT_EQ (button ("Load").getBounds(), Bounds (454, 12, 62, 28));
    EXPECT_EQ (labelWithTextStarting ("Pattern: ")->getBounds(), Bounds (12, 12, 442, 28));

    // Second row at y 44: the title, then New, Undo, Skip and Save, each 54 wide with 6-pixel
    // gaps, and the help button after a 12-pixel gap.
    EXPECT_EQ (labelWithTextStarting ("Pattern Builder")->getBounds(), Bounds (12, 44, 90, 24));
    EXPECT_EQ (button ("New").getBounds(), Bounds (108, 44, 54, 22));
    EXPECT_EQ (button ("Undo").getBounds(), Bounds (168, 44, 54, 22));
    EXPECT_EQ (button ("Skip").getBounds(), Bounds (228, 44, 54, 22));
    EXPECT_EQ (button ("Save").getBounds(), Bounds (288, 44, 54, 22));
    EXPECT_EQ (button ("i").getBounds(), Bounds (354, 44, 28, 22));

    // The builder spans y 74..254 and the tile list y 264..488, both with 12-pixel side margins.
    EXPECT_EQ (browser.builder.getBounds(), Bounds (12, 74, 696, 180));

    auto* viewport = findChild<juce::Viewport> (browser);
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getBounds(), Bounds (12, 264, 696, 224));

    // The 36 factory patterns need six rows of 44 plus 4: more than the viewport shows.
    ASSERT_EQ (browser.getTiles().size(), 36u);
    // The content is 678 wide. Tiles are 106 wide on a 114 pitch and 36 high on a 44 pitch, so six
    // rows need 6 * 44 + 4 = 268, and the last tile sits in column 5 of row 5 at (570, 220).
    EXPECT_EQ (viewport->getViewedComponent()->getBounds(), Bounds (0, 0, 678, 268));
    EXPECT_EQ (tile ("Unison").getBounds(), Bounds (0, 0, 106, 36));
    EXPECT_EQ (tile ("Octave").getBounds(), Bounds (114, 0, 106, 36));
    EXPECT_EQ (tile ("Major 3rd").getBounds(), Bounds (0, 44, 106, 36));
    EXPECT_EQ (browser.getTiles().back()->getBounds(), Bounds (570, 220, 106, 36));
}

TEST_F (PatternBrowserTest, EditButtonsWearTheirOwnColours)
{
    // All five builder buttons share these four colours; Load sets no button colour of its own.
    for (auto* text : { "New", "Undo", "Skip", "Save", "i" })
    {
        auto& b = button (text);
        EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0xd92f4f4f)) << text;
        EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xb220b2aa)) << text;
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colour (0xd9ffffff)) << text;
        EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff000000)) << text;
    }

    EXPECT_FALSE (button ("Load").isColourSpecified (juce::TextButton::buttonColourId));
}

//==============================================================================
namespace
{
struct TileGridCase
{
    const char* name;
    int panelWidth;
    int tiles;
    // Expected tile width for this panel width.
    int tileWidth;
    // Expected height of the viewed component.
    int contentHeight;
};

/** ctest lists the case by its name. */
void PrintTo (const TileGridCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatternTileGridTest : public ::testing::TestWithParam<TileGridCase>
{
};
} // namespace

// The expected widths fit six tiles and five 8-pixel gaps: at 720, 6 * 106 + 40 = 676 fits the
// 678-wide content.
TEST_P (PatternTileGridTest, SixTilesToARow)
{
    PatternBrowserComponent browser;
    browser.setSize (GetParam().panelWidth, 500);
    browser.setPatterns (numberedPatterns (GetParam().tiles));

    auto* viewport = findChild<juce::Viewport> (browser);
    ASSERT_NE (viewport, nullptr);
    const auto* content = viewport->getViewedComponent();
    // Content height is rows * 44 + 4, but never less than the viewport's 224: three tiles, or
    // none, still fill it. With 37 tiles a seventh row brings it to 312.
    EXPECT_EQ (content->getHeight(), GetParam().contentHeight);

    // Tile 5 ends the first row and tile 7 is second in the next, so the check needs at least
    // eight tiles.
    if (GetParam().tiles > 7)
    {
        const auto tileWidth = GetParam().tileWidth;
        EXPECT_EQ (browser.getTiles()[5]->getBounds(), Bounds (5 * (tileWidth + 8), 0, tileWidth, 36));
        EXPECT_EQ (browser.getTiles()[7]->getBounds(), Bounds (tileWidth + 8, 44, tileWidth, 36));
    }
}

INSTANTIATE_TEST_SUITE_P (Grids, PatternTileGridTest,
                          ::testing::Values (TileGridCase { "SixFullRows", 720, 36, 106, 268 },
                                             TileGridCase { "APartRowTakesFortyEightMore", 720, 37, 106, 312 },
                                             TileGridCase { "NarrowPanel", 424, 36, 57, 268 },
                                             TileGridCase { "FewTilesFillTheViewport", 720, 3, 106, 224 },
                                             TileGridCase { "NoTiles", 720, 0, 106, 224 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
struct ComplexityCase
{
    const char* name;
    Steps steps;
    double complexity;
};

/** ctest lists the case by its name. */
void PrintTo (const ComplexityCase& c, std::ostream* os)
{
    *os << c.name;
}

class PatternComplexityTest : public ::testing::TestWithParam<ComplexityCase>
{
};
} // namespace

TEST_P (PatternComplexityTest, MeasuresTheJustRatiosOfEveryPair)
{
    // Tolerance 1e-9 allows only floating-point rounding.
    EXPECT_NEAR (patternHarmonicComplexity (GetParam().steps), GetParam().complexity, 1e-9);
}

// The expected values agree with log2 of the least common multiple, over every pair of notes, of
// numerator times denominator of their just ratio. The fifth's 3:2 gives 6 and the octave's 2:1
// gives 2, so log2 is 1. The major triad's 3:2, 5:4 and 6:5 give 6, 20 and 30, whose least common
// multiple is 60. Order, direction and rests leave the value unchanged, and fewer than two notes
// give 0.
INSTANTIATE_TEST_SUITE_P (Patterns, PatternComplexityTest,
                          ::testing::Values (ComplexityCase { "Unison", { 0 }, 0.0 },
                                             ComplexityCase { "Empty", {}, 0.0 },
                                             ComplexityCase { "OnlyRests", { rest, rest }, 0.0 },
                                             ComplexityCase { "Octave", { 0, 12 }, 1.0 },
                                             ComplexityCase { "Fifth", { 0, 7 }, std::log2 (6.0) },
                                             ComplexityCase { "RestsAreIgnored", { 0, rest, 7 }, std::log2 (6.0) },
                                             ComplexityCase { "FifthDownIsAFifth", { 7, 0 }, std::log2 (6.0) },
                                             ComplexityCase { "MajorThird", { 0, 4 }, std::log2 (20.0) },
                                             ComplexityCase { "MajorTriad", { 0, 4, 7 }, std::log2 (60.0) },
                                             ComplexityCase { "MinorTriad", { 0, 3, 7 }, std::log2 (60.0) },
                                             ComplexityCase { "MajorSeventh", { 0, 11 }, std::log2 (120.0) },
                                             ComplexityCase { "Diminished", { 0, 3, 6 }, std::log2 (1440.0) },
                                             ComplexityCase { "Scale", { 0, 2, 4, 5, 7, 9, 11 }, std::log2 (1440.0) },
                                             ComplexityCase { "OctaveAndAFifth", { 0, 19 }, std::log2 (3.0) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (PatternComplexity, HugeIntervalsGiveTheMostComplexColourWithoutOverflow)
{
    // Both colours must match the diminished triad's, the top of the listed cases. The second
    // pattern's steps lie 4e9 apart, beyond the int range, and must not overflow.
    EXPECT_EQ (patternTileColour ({ 0, 1000000 }), patternTileColour ({ 0, 3, 6 }));
    EXPECT_EQ (patternTileColour ({ -2000000000, 2000000000, 7 }), patternTileColour ({ 0, 3, 6 }));
    // The complexity itself keeps rising past the colour's top.
    EXPECT_GT (patternHarmonicComplexity ({ 0, 1000000 }), std::log2 (1440.0));
}

//==============================================================================
namespace
{
struct TileColourCase
{
    const char* testName;
    const char* pattern;
    juce::uint32 colour;
};

/** ctest lists the case by its name. */
void PrintTo (const TileColourCase& c, std::ostream* os)
{
    *os << c.testName;
}

// Built on the browser fixture, so the tiles come from the factory library.
class PatternTileColourTest : public PatternBrowserTest, public ::testing::WithParamInterface<TileColourCase>
{
};
} // namespace

TEST_P (PatternTileColourTest, TilesAreColouredByComplexity)
{
    // Pixel (10, 18) is on the fill, left of the centred name and halfway down the 36-high tile.
    const auto image = renderComponent (tile (GetParam().pattern));
    // The rendered pixel is compared at alpha 247, while the tile's colour field must equal the
    // listed value exactly.
    const auto expected = juce::Colour (GetParam().colour).withAlpha ((juce::uint8) 247);

    EXPECT_TRUE (coloursClose (image.getPixelAt (10, 18), expected))
        << image.getPixelAt (10, 18).toDisplayString (true) << " instead of " << expected.toDisplayString (true);
    EXPECT_EQ (tile (GetParam().pattern).colour, GetParam().colour);
}

// Hue 0.16 (yellow), 0.2838, 0.4802 and 0.78 (violet) at saturation 0.8 and brightness 0.95, alpha 219,
// blended 28 % toward 0xff20b2aa and darkened to 80 %.
INSTANTIATE_TEST_SUITE_P (FactoryPatterns, PatternTileColourTest,
                          ::testing::Values (TileColourCase { "Unison", "Unison", 0xe48cac44 },
                                             TileColourCase { "Fifth", "Fifth", 0xe441b044 },
                                             TileColourCase { "MajorTriad", "Major Triad", 0xe421b0a2 },
                                             TileColourCase { "Diminished", "Diminished", 0xe46b45af }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.testName); });

//==============================================================================
TEST_F (PatternBrowserTest, StartsWithNothingChosenAndAnEmptyBuilder)
{
    // Nothing is chosen, so the actions that need a pattern are disabled; Undo and Save also need
    // builder content. Skip, New, X and help work at once.
    EXPECT_EQ (status(), "Pattern: none");
    EXPECT_TRUE (browser.builder.getPattern().empty());
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_FALSE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));
    EXPECT_FALSE (enabled ("Undo"));
    EXPECT_FALSE (enabled ("Save"));
    EXPECT_TRUE (enabled ("Skip"));
    EXPECT_TRUE (enabled ("New"));
    EXPECT_TRUE (enabled ("X"));
    EXPECT_TRUE (enabled ("i"));
    EXPECT_TRUE (highlightedTiles().isEmpty());
    EXPECT_FALSE (browser.isCustomEditPending());
}

TEST_F (PatternBrowserTest, LoadingIntoTheBuilderChoosesThePattern)
{
    // Major Triad becomes the active pattern; loading Fifth then chooses Fifth over it without any
    // callback.
    browser.setSelectedPattern ("Major Triad");
    browser.loadPatternIntoBuilder ("Fifth", { 0, 7 });

    EXPECT_EQ (status(), "Pattern: Fifth");
    EXPECT_EQ (browser.builder.getPattern(), (Steps { 0, 7 }));
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Fifth" });
    EXPECT_TRUE (enabled ("Load"));
    EXPECT_TRUE (enabled ("Save"));
    EXPECT_TRUE (calls.isEmpty());

    // An empty name clears the choice: the status reads none and the highlight returns to the
    // active pattern.
    browser.loadPatternIntoBuilder ({}, { 0 });
    EXPECT_EQ (status(), "Pattern: none");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Major Triad" });
    EXPECT_FALSE (enabled ("Load"));
}

TEST_F (PatternBrowserTest, ATileClickPreviewsAndNewReturnsToTheActivePattern)
{
    browser.setSelectedPattern ("Major Triad");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Major Triad" });

    // A tile click previews: it reports the selection, moves the highlight and enables the list
    // buttons.
    clickButton (tile ("Fifth"));
    EXPECT_EQ (calls, juce::StringArray { "selected Fifth" });
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Fifth" });
    EXPECT_TRUE (enabled ("Load"));
    EXPECT_TRUE (enabled ("Rename"));
    EXPECT_TRUE (enabled ("Delete"));

    // New starts an unnamed pattern. It clears the choice, lets the highlight fall back to the
    // active pattern and reports nothing, so calls still holds only the click.
    clickButton (button ("New"));
    EXPECT_EQ (status(), "Pattern: New Pattern");
    EXPECT_EQ (browser.getSelectedPatternName(), "");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Major Triad" });
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_EQ (calls.size(), 1);
}

TEST_F (PatternBrowserTest, ListButtonsActOnTheChosenPattern)
{
    clickButton (tile ("Sus4"));
    clickButton (button ("Rename"));
    clickButton (button ("Delete"));
    clickButton (button ("Load"));

    // Rename and Delete only report the chosen name and keep it chosen. Load reports and then
    // closes the panel; the loaded pattern becomes active and the choice is cleared, which
    // disables Load again.
    EXPECT_EQ (calls, (juce::StringArray { "selected Sus4", "rename Sus4", "delete Sus4", "load Sus4", "close" }));
    EXPECT_EQ (browser.getSelectedPatternName(), "");
    EXPECT_EQ (browser.getActivePatternName(), "Sus4");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Sus4" });
    EXPECT_FALSE (enabled ("Load"));
}

TEST_F (PatternBrowserTest, ADoubleClickPreviewsLoadsAndCloses)
{
    doubleClickButton (tile ("Octave"));

    // The two clicks of the double click each preview; then the double click loads.
    EXPECT_EQ (calls,
               (juce::StringArray { "selected Octave", "selected Octave", "selected Octave", "load Octave", "close" }));
    // As with the Load button, the choice is cleared and the loaded pattern becomes active.
    EXPECT_EQ (browser.getSelectedPatternName(), "");
    EXPECT_EQ (browser.getActivePatternName(), "Octave");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Octave" });
}

TEST_F (PatternBrowserTest, TheOwnerMayReplaceTheTilesWhileAnsweringADoubleClick)
{
    // Two single clicks first, as a real double click delivers them, then the double-click event
    // itself.
    auto& fourth = tile ("Fourth");
    clickButton (fourth);
    clickButton (fourth);

    // The tile that was double clicked is deleted while its handler runs.
    browser.onPatternSelected = [this] (const juce::String& name)
    {
        // Replacing the tiles deletes the tile whose event is still being handled; the browser
        // must still load and close by name afterwards.
        browser.setPatterns (factoryPatterns());
        calls.add ("selected " + name);
    };

    sendDoubleClickEvent (fourth);
    EXPECT_EQ (calls,
               (juce::StringArray { "selected Fourth", "selected Fourth", "selected Fourth", "load Fourth", "close" }));
}

TEST_F (PatternBrowserTest, TheLoadAnswerMayShowThePatternWithoutKeepingItChosen)
{
    // The owner's answer to a load shows the engine's pattern, as the editor does.
    browser.onLoadPattern = [this] (const juce::String& name)
    {
        calls.add ("load " + name);
        browser.setSelectedPattern (name);
        browser.loadPatternIntoBuilder (name, { 0, 7 });
        calls.add ("still " + name);
    };

    clickButton (tile ("Fifth"));
    clickButton (button ("Load"));

    EXPECT_EQ (calls, (juce::StringArray { "selected Fifth", "load Fifth", "still Fifth", "close" }));
    // Close still follows, and the choice is cleared even though the handler chose the pattern
    // again; the status keeps the name the handler loaded.
    EXPECT_EQ (browser.getSelectedPatternName(), "");
    EXPECT_EQ (status(), "Pattern: Fifth");
}

TEST_F (PatternBrowserTest, ABuilderEditIsReportedAsCustomAndOnceMoreAtClose)
{
    browser.setSelectedPattern ("Fifth");
    browser.loadPatternIntoBuilder ("Fifth", { 0, 7 });

    // Key 4 appends a major third to the loaded 0,7. The result is reported as Custom at once and
    // the choice is cleared, while the highlight stays on the active Fifth.
    clickKey (4);
    EXPECT_EQ (calls, juce::StringArray { "edited Custom 0,7,4" });
    EXPECT_EQ (status(), "Pattern: Custom");
    EXPECT_EQ (browser.getSelectedPatternName(), "");
    EXPECT_TRUE (browser.isCustomEditPending());
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Fifth" });

    clickButton (button ("X"));
    // X reports the pending edit a second time before closing, and Custom becomes the active
    // pattern.
    EXPECT_EQ (calls, (juce::StringArray { "edited Custom 0,7,4", "edited Custom 0,7,4", "close" }));
    EXPECT_EQ (browser.getActivePatternName(), "Custom");
    EXPECT_FALSE (browser.isCustomEditPending());

    // Nothing pending: X only closes.
    calls.clear();
    clickButton (button ("X"));
    EXPECT_EQ (calls, juce::StringArray { "close" });
}

TEST_F (PatternBrowserTest, UndoAndSkipReportOnlyRealChanges)
{
    browser.loadPatternIntoBuilder ("Fifth", { 0, 7 });

    // Right after a load there is no step of the user's to remove, so nothing is reported.
    clickButton (button ("Undo"));
    EXPECT_TRUE (calls.isEmpty()) << "nothing to undo after a load";
    EXPECT_FALSE (browser.isCustomEditPending());

    clickButton (button ("Skip"));
    clickKey (12);
    clickButton (button ("Undo"));
    // Skip appends a rest, the key appends 12, and Undo removes the last step; each change is
    // reported with the whole pattern.
    EXPECT_EQ (calls,
               (juce::StringArray { "edited Custom 0,7,-99", "edited Custom 0,7,-99,12", "edited Custom 0,7,-99" }));

    calls.clear();
    clickButton (button ("Undo"));
    clickButton (button ("Undo"));
    // The first Undo removes the rest. The second finds only the loaded steps and reports nothing,
    // while the edit stays pending.
    EXPECT_EQ (calls, juce::StringArray { "edited Custom 0,7" });
    EXPECT_TRUE (browser.isCustomEditPending());
}

TEST_F (PatternBrowserTest, AFullBuilderDisablesSkipAndRefusesMoreNotes)
{
    // Fifteen steps, one short of the 16-step limit, so Skip is still enabled.
    browser.loadPatternIntoBuilder ("Long", Steps (15, 0));
    EXPECT_TRUE (enabled ("Skip"));

    clickButton (button ("Skip"));
    EXPECT_EQ (browser.builder.getPattern().size(), 16u);
    EXPECT_FALSE (enabled ("Skip"));

    calls.clear();
    browser.appendMidiEntryNote (60);
    clickButton (button ("Skip"));
    // At the limit, both the MIDI note and Skip are ignored without a report.
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_EQ (browser.builder.getPattern().size(), 16u);
}

TEST_F (PatternBrowserTest, MidiEntryStartsACustomPatternFromTheFirstNote)
{
    clickButton (button ("New"));
    // Turning MIDI entry on reports it and marks a Custom edit pending before any note arrives.
    clickButton (midiEntryButton());
    EXPECT_EQ (calls, juce::StringArray { "midi on" });
    EXPECT_EQ (status(), "Pattern: Custom");
    EXPECT_TRUE (browser.isCustomEditPending());

    browser.appendMidiEntryNote (60);
    browser.appendMidiEntryNote (64);
    // The first note becomes step 0, and later notes are semitones from it, so 64 after 60 is 4.
    EXPECT_EQ (calls, (juce::StringArray { "midi on", "edited Custom 0", "edited Custom 0,4" }));

    // Notes 65 to 79 are fifteen, but only fourteen fit after the first two steps, so exactly
    // fourteen more edits are reported.
    for (int note = 65; note < 80; ++note)
        browser.appendMidiEntryNote (note);

    EXPECT_EQ (browser.builder.getPattern().size(), 16u);
    EXPECT_EQ (calls.size(), 3 + 14);
    EXPECT_FALSE (enabled ("Skip"));

    clickButton (midiEntryButton());
    EXPECT_EQ (calls[calls.size() - 1], "midi off");
    EXPECT_EQ (calls.size(), 3 + 14 + 1);
}

TEST_F (PatternBrowserTest, AnEmptyCustomPatternIsNeverReported)
{
    clickButton (button ("New"));
    clickButton (midiEntryButton());
    // Closing with an empty Custom pattern sends no edit, though the edit stays pending.
    clickButton (button ("X"));

    EXPECT_EQ (calls, (juce::StringArray { "midi on", "close" }));
    EXPECT_TRUE (browser.isCustomEditPending());
}

TEST_F (PatternBrowserTest, SaveOffersTheChosenNameAndTheBuildersSteps)
{
    browser.loadPatternIntoBuilder ("Fifth", { 0, 7 });
    clickButton (button ("Save"));
    // Save offers the loaded name with the builder's steps.
    EXPECT_EQ (calls, juce::StringArray { "save Fifth 0,7" });

    clickKey (-5);
    clickButton (button ("Save"));
    // After an edit the name is empty, hence the two spaces after save.
    EXPECT_EQ (calls[calls.size() - 1], "save  0,7,-5");

    clickButton (button ("New"));
    // New empties the builder, which disables Save and Undo.
    EXPECT_FALSE (enabled ("Save"));
    EXPECT_FALSE (enabled ("Undo"));
}

TEST_F (PatternBrowserTest, NewPatternsReplaceTheTiles)
{
    browser.setSelectedPattern ("Fifth");
    // The new list's tiles replace the old ones. The active pattern stays highlighted, found by
    // name at its new position, and the second tile is laid out in column 1.
    browser.setPatterns ({ { "Mine", { 0, 5 } }, { "Fifth", { 0, 7 } } });

    ASSERT_EQ (browser.getTiles().size(), 2u);
    EXPECT_EQ (browser.getTiles()[0]->getButtonText(), "Mine");
    EXPECT_EQ (browser.getTiles()[0]->getComponentID(), "Mine");
    EXPECT_EQ (highlightedTiles(), juce::StringArray { "Fifth" });
    EXPECT_EQ (browser.getTiles()[1]->getBounds(), Bounds (114, 0, 106, 36));
}

TEST_F (PatternBrowserTest, DrawsEveryFactoryTileInItsColourOnlyTheChosenOneRingedAndItsStepsInTheBuilder)
{
    // The engine plays one pattern; the user previews another, which the builder then shows.
    browser.setSelectedPattern ("Major Triad");
    browser.loadPatternIntoBuilder ("Major Triad", { 0, 4, 7 });
    clickButton (tile ("Dominant 7"));
    const Steps shown { 0, 4, 7, 10 };
    // Major Triad is active and loaded; Dominant 7 is then previewed and shown in the builder, so
    // it alone should be ringed.
    browser.loadPatternIntoBuilder ("Dominant 7", shown);

    auto* viewport = findChild<juce::Viewport> (browser);
    ASSERT_NE (viewport, nullptr);
    // Viewport bounds in browser coordinates, used to tell which tiles are wholly visible.
    const auto listArea = browser.getLocalArea (viewport, viewport->getLocalBounds());
    juce::StringArray tilesSeen;

    // The list scrolls: the tiles that the viewport shows whole at its top, then at its end.
    for (const auto scrolledToTheEnd : { false, true })
    {
        if (scrolledToTheEnd)
            viewport->setViewPosition (0, viewport->getViewedComponent()->getHeight());

        const auto image = renderComponent (browser);
        writeComponentPng (browser, scrolledToTheEnd ? "PatternBrowser-factory-end.png" : "PatternBrowser-factory.png");

        for (size_t k = 0; k < browser.getTiles().size(); ++k)
        {
            const auto& t = *browser.getTiles()[k];
            const auto& entry = browser.getEntries()[k];
            const auto area = browser.getLocalArea (&t, t.getLocalBounds());

            // Partly visible tiles are skipped; the two passes together must still see all 36.
            if (! listArea.contains (area))
                continue;

            const auto name = t.getButtonText();
            ASSERT_EQ (name, entry.name);
            tilesSeen.addIfNotAlreadyThere (name);

            // The fill, left of the centred name, in the colour of the pattern's steps.
            const auto fill = image.getPixelAt (area.getX() + 10, area.getCentreY());
            const auto expected = patternTileColour (entry.steps).withAlpha ((juce::uint8) 0xff);
            // Both sides are made opaque, and a tolerance of 6 allows for blending.
            EXPECT_TRUE (coloursClose (fill.withAlpha ((juce::uint8) 0xff), expected, 6))
                << name << ": " << fill.toDisplayString (true) << " instead of " << expected.toDisplayString (true);

            // The white ring just inside the tile's edge, on the chosen tile alone.
            const auto edge = image.getPixelAt (area.getX() + 2, area.getCentreY());

            if (name == "Dominant 7")
                EXPECT_GT (edge.getBrightness(), 0.9f) << edge.toDisplayString (true);
            else
                EXPECT_LT (edge.getBrightness(), 0.2f) << name << ": " << edge.toDisplayString (true);
        }

        // The builder does not scroll, so it is checked only on the first pass.
        if (scrolledToTheEnd)
            continue;

        // The builder: a dot in each of the first four columns in the row of its step, the root in
        // pure white; nothing in those rows elsewhere, but under the MIDI Entry button (the builder at
        // this size: grid at x 54, columns of 38.875 px, rows of 6.56 px from y 8, 12 at the top).
        const auto midiEntryArea = browser.getLocalArea (&midiEntryButton(), midiEntryButton().getLocalBounds());

        // Six columns against four steps, so columns 4 and 5 must be dark in every row checked.
        // Example: column 1, value 4 is at (54 + 1.5 * 38.875, 8 + 8.5 * 6.56) = (112.3, 63.76) in
        // builder coordinates.
        for (int column = 0; column < 6; ++column)
        {
            for (const auto value : shown)
            {
                const juce::Point<float> centre (54.0f + ((float) column + 0.5f) * 38.875f,
                                                 8.0f + ((float) (12 - value) + 0.5f) * 6.56f);
                const auto at = browser.getLocalPoint (&browser.builder, centre).roundToInt();

                if (midiEntryArea.contains (at))
                    continue;

                const auto pixel = image.getPixelAt (at.x, at.y);
                // A dot is expected only where the column holds exactly that step.
                const auto isDot = column < (int) shown.size() && shown[(size_t) column] == value;
                const auto where = "column " + std::to_string (column) + ", value " + std::to_string (value) + ": " +
                                   pixel.toDisplayString (true).toStdString();

                if (! isDot)
                    EXPECT_LT (pixel.getBrightness(), 0.5f) << where;
                else if (value == 0)
                    EXPECT_GT (pixel.getBrightness(), 0.98f) << where;
                else
                    EXPECT_GT (pixel.getBrightness(), 0.7f) << where;
            }
        }
    }

    EXPECT_EQ (tilesSeen.size(), 36);
}

//==============================================================================
TEST_F (PatternBrowserTest, TheHelpButtonOpensTheFrameworksMessageBox)
{
    // A modal message box needs a display, so the test is skipped without one.
    SKIP_WITHOUT_DISPLAY();
    ASSERT_EQ (DisplayForTests::modalComponentCount(), 0);

    clickButton (button ("i"));
    // Messages are pumped before the modal component is looked up.
    DisplayForTests::pumpMessages (50);

    auto* box = dynamic_cast<juce::AlertWindow*> (DisplayForTests::topModalComponent());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Pattern Builder");
    EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (DisplayForTests::alertMessage (*box),
               "Click Edit to modify the current pattern, or New to start a new one.\n\n"
               "Add notes by clicking on the next available column on the piano roll, or tap the keyboard icon and "
               "enter notes in sequence using your MIDI device.The first note becomes the root of the pattern (the "
               "played note).The following notes define the shape of the pattern around that root. Long tap a note to "
               "delete it. Short tap coverts it to a rest note (orange dot). Replace a note by clicking a different "
               "note in the column.\n\n"
               "Undo removes the last note. Skip adds a rest. Save stores the pattern, either as a new pattern or by "
               "overwriting an existing one.");
    EXPECT_EQ (DisplayForTests::alertButtonTexts (*box), juce::StringArray { "OK" });
    // The help button reports nothing to the owner.
    EXPECT_TRUE (calls.isEmpty());

    auto* ok = findTextButton (*box, "OK");
    ASSERT_NE (ok, nullptr);
    clickButton (*ok);
    DisplayForTests::pumpMessages (50);
    // OK dismisses the box and leaves no modal component.
    EXPECT_EQ (DisplayForTests::modalComponentCount(), 0);
}
