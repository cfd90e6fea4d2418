/*
 * Checks the preset browser: how it lists the .xml files directly in a folder as tiles, orders
 * them into colour groups with dividers between them in a grid that follows its width, which tile
 * is selected and ringed, and which callback each button, click and double click fires. The
 * fixture writes presets into a folder inside a scoped test home and logs every callback with the
 * file's path relative to that folder, so expected calls read as short strings. Further suites
 * cover grid widths, reading the colour attribute from files of many shapes, tile painting by
 * colour and selection, and a real double click sent through the desktop peer.
 */
#include "ui/presets/PresetBrowserComponent.h"

#include "engine/FactoryContent.h"
#include "support/DisplayForTests.h"
#include "support/TestEnvironment.h"
#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/DoubleClick.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using Bounds = juce::Rectangle<int>;

/** The browser at 400 x 500: an inner width of 376, so two columns of tiles 175 wide, 183 apart. */
class PresetBrowserTest : public ::testing::Test
{
protected:
    // The callbacks are set before any folder is shown, so every action a test triggers is logged.
    PresetBrowserTest()
    {
        // The folder must exist before writePreset writes into it.
        folder.createDirectory();

        // Each call notes the file it was given, relative to the folder.
        browser.onLoad = [this] (const juce::File& file) { calls.add ("load " + file.getRelativePathFrom (folder)); };
        browser.onRename = [this] (const juce::File& file)
        { calls.add ("rename " + file.getRelativePathFrom (folder)); };
        browser.onDelete = [this] (const juce::File& file)
        { calls.add ("delete " + file.getRelativePathFrom (folder)); };
        browser.onClose = [this] { calls.add ("close"); };
        browser.setSize (400, 500);
    }

    // Writes the smallest file the browser reads a colour from: a PARAMETERS root whose ui_colour
    // attribute holds the text as given, so tests can pass six or eight digits. The file name is
    // the name plus ".xml", so "x.xml" becomes "x.xml.xml".
    void writePreset (const juce::String& name, const juce::String& colourText)
    {
        ASSERT_TRUE (folder.getChildFile (name + ".xml")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS ui_colour=\"" +
                                           colourText + "\"/>\n"));
    }

    // Each factory preset is written under its own file name with its own text.
    void writeFactoryPresets()
    {
        for (const auto& preset : FactoryContent::getPresets())
            ASSERT_TRUE (folder.getChildFile (preset.fileName).replaceWithText (preset.getText()));
    }

    // In the order the browser holds its tiles, which is the grid order.
    juce::StringArray tileNames() const
    {
        juce::StringArray names;

        for (const auto& tile : browser.getTiles())
            names.add (tile->getButtonText());

        return names;
    }

    // A missing name records a failure and falls back to the first tile so the test can carry on.
    PresetButton& tile (const juce::String& name)
    {
        for (const auto& t : browser.getTiles())
            if (t->getButtonText() == name)
                return *t;

        ADD_FAILURE() << "no tile " << name;
        return *browser.getTiles().front();
    }

    // Names of the tiles whose isSelected flag is set, which is what draws the ring.
    juce::StringArray ringedTiles() const
    {
        juce::StringArray names;

        for (const auto& t : browser.getTiles())
            if (t->isSelected)
                names.add (t->getButtonText());

        return names;
    }

    juce::TextButton& button (const juce::String& text)
    {
        auto* b = findTextButton (browser, text);
        EXPECT_NE (b, nullptr) << text;
        return *b;
    }

    bool enabled (const juce::String& text) { return button (text).isEnabled(); }

    // Declared before folder, which is built from it, because members are initialised in
    // declaration order.
    ScopedTestHome home;
    // Each test points the browser at this folder itself; the constructor only creates it.
    juce::File folder { home.getFolder().getChildFile ("Presets") };
    PresetBrowserComponent browser;
    juce::StringArray calls;
};
} // namespace

TEST_F (PresetBrowserTest, LaysOutTheHeaderAboveTheGrid)
{
    // The header buttons run leftwards from the right edge with 6-pixel gaps: X ends at 388, 12 in
    // from the right of 400, Delete ends at 354, Rename at 278 and Load at 196.
    EXPECT_EQ (button ("X").getBounds(), Bounds (360, 12, 28, 28));
    EXPECT_EQ (button ("Delete").getBounds(), Bounds (284, 12, 70, 28));
    EXPECT_EQ (button ("Rename").getBounds(), Bounds (202, 12, 76, 28));
    EXPECT_EQ (button ("Load").getBounds(), Bounds (134, 12, 62, 28));

    auto* title = findChild<juce::Label> (browser);
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "PRESETS");
    // The title takes what is left, from the 12-pixel margin to Load at 134.
    EXPECT_EQ (title->getBounds(), Bounds (12, 12, 122, 28));

    auto* viewport = findChild<juce::Viewport> (browser);
    ASSERT_NE (viewport, nullptr);
    // The grid starts 8 below the 28-pixel header row, at 48, and stops 12 above the bottom: 500 -
    // 48 - 12 = 440.
    EXPECT_EQ (viewport->getBounds(), Bounds (12, 48, 376, 440));
    EXPECT_FALSE (viewport->isHorizontalScrollBarShown());
}

TEST_F (PresetBrowserTest, FactoryPresetsShowInColourGroupsEachStartingOnItsOwnRow)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    struct Expected
    {
        const char* name;
        Bounds bounds;
    };

    // Groups by colour text: 00bfff, 20b2aa, 90ee90, adff2f, e6e6fa, f0e68c, ff69b4, ff7f50, ffffff.
    const Expected expected[] = {
        { "Slow Down", { 0, 0, 175, 36 } },    { "Default", { 0, 39, 175, 36 } },
        { "Wonder", { 0, 78, 175, 36 } },      { "Eternity", { 0, 117, 175, 36 } },
        { "Forever", { 183, 117, 175, 36 } },  { "Champagne", { 0, 156, 175, 36 } },
        { "Popcorn", { 0, 195, 175, 36 } },    { "Elegant", { 0, 234, 175, 36 } },
        { "Romantic", { 183, 234, 175, 36 } }, { "Horror", { 0, 273, 175, 36 } },
        { "Mandolin", { 183, 273, 175, 36 } }, { "Parallel", { 0, 310, 175, 36 } },
        { "Space", { 0, 349, 175, 36 } },
    };

    // Rows inside a group are 37 apart, 36 tall plus 1, as from Horror at 273 to Parallel at 310;
    // a new group adds a 2-pixel divider with 1 pixel on each side, so Slow Down at 0 is followed
    // by Default at 39.
    ASSERT_EQ (browser.getTiles().size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (browser.getTiles()[i]->getButtonText(), expected[i].name) << i;
        EXPECT_EQ (browser.getTiles()[i]->getBounds(), expected[i].bounds) << expected[i].name;
    }

    std::vector<int> dividerTops;
    juce::String kinds;

    for (const auto& item : browser.getGridItems())
    {
        // "t" for a tile and "|" for a divider, one character per grid item in order.
        kinds << (item.kind == PresetGridItem::Kind::tile ? "t" : "|");

        if (item.kind == PresetGridItem::Kind::divider)
        {
            // A divider spans both columns, 175 + 8 + 175 = 358, and is 2 high.
            EXPECT_EQ (item.component->getWidth(), 358);
            EXPECT_EQ (item.component->getHeight(), 2);
            dividerTops.push_back (item.component->getY());
        }
    }

    // Dividers come only between groups, never before the first or after the last.
    EXPECT_EQ (kinds, "t|t|t|tt|t|t|tt|ttt|t");
    // Each divider sits 1 below the row above it: 0 + 36 + 1 = 37, and after Parallel's row at
    // 310, 347.
    EXPECT_EQ (dividerTops, (std::vector<int> { 37, 76, 115, 154, 193, 232, 271, 347 }));

    // Entries run in the same order as the tiles, so index 1 is Default with its file and colour.
    EXPECT_EQ (browser.getEntries()[1].colour, 0xff20b2aau);
    EXPECT_EQ (browser.getEntries()[1].file, folder.getChildFile ("Default.xml"));
}

TEST_F (PresetBrowserTest, ColourTextOrdersGroupsAndNamesIgnoreCaseWithinAGroup)
{
    writePreset ("pink", "ffff69b4");
    writePreset ("gamma", "ff20b2aa");
    writePreset ("sky", "ff00bfff");
    writePreset ("Beta", "ff20b2aa");
    writePreset ("no alpha", "20b2aa");
    writePreset ("half sky", "8000bfff");
    writePreset ("alpha", "ff20b2aa");
    browser.setPresetFolder (folder);

    // Six digits are the opaque colour that loading the preset gives, so it joins that group.
    EXPECT_EQ (tileNames(), (juce::StringArray { "half sky", "sky", "alpha", "Beta", "gamma", "no alpha", "pink" }));
    // Six digits gain a full alpha, while "half sky" keeps its 0x80 alpha, so it forms a group of
    // its own and, as 8000bfff, comes before ff00bfff.
    EXPECT_EQ (tile ("no alpha").colour, 0xff20b2aau);
    EXPECT_EQ (tile ("half sky").colour, 0x8000bfffu);

    // Four groups, so three dividers; a group of one tile leaves the rest of its row empty.
    EXPECT_EQ (tile ("sky").getBounds(), Bounds (0, 39, 175, 36));
    EXPECT_EQ (tile ("alpha").getBounds(), Bounds (0, 78, 175, 36));
    EXPECT_EQ (tile ("Beta").getBounds(), Bounds (183, 78, 175, 36));
    // "alpha" and "Beta" share a row; "gamma" starts the next row only 37 lower, with no divider,
    // because it is in the same group.
    EXPECT_EQ (tile ("gamma").getBounds(), Bounds (0, 115, 175, 36));
    EXPECT_EQ (tile ("no alpha").getBounds(), Bounds (183, 115, 175, 36));
    EXPECT_EQ (tile ("pink").getBounds(), Bounds (0, 154, 175, 36));
}

TEST_F (PresetBrowserTest, OnlyXmlFilesDirectlyInTheFolderGetTiles)
{
    writePreset ("one", "ff00bfff");
    writePreset (".hidden", "ff00bfff");
    ASSERT_TRUE (folder.getChildFile ("user.patterns").replaceWithText ("<PATTERNS/>"));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("sub/nested.xml").replaceWithText ("<PARAMETERS/>"));
    ASSERT_TRUE (folder.getChildFile ("not a preset.xml").replaceWithText ("just text"));
    ASSERT_TRUE (folder.getChildFile ("a.b.xml").replaceWithText ("<PARAMETERS/>"));
    // The patterns file, the text file, the sub folder and the file nested in it get no tile; only
    // the four .xml files directly in the folder do.
    browser.setPresetFolder (folder);

    // Names are the file name up to its last dot; ".hidden.xml" keeps ".hidden".
    EXPECT_EQ (tileNames(), (juce::StringArray { ".hidden", "one", "a.b", "not a preset" }));
    // A file that does not parse still gets a tile, in the default colour, which puts it in the
    // same group as "a.b", a file with no colour attribute.
    EXPECT_EQ (tile ("not a preset").colour, 0xff20b2aau);
}

TEST_F (PresetBrowserTest, EachTileHandsOverTheFileItWasMadeFrom)
{
    // "x.xml.xml" made outside the plug-in shows as "x.xml"; "x.xml" is the tile "x".
    writePreset ("x", "ff00bfff");
    writePreset ("x.xml", "ff00bfff");
    browser.setPresetFolder (folder);
    ASSERT_EQ (tileNames(), (juce::StringArray { "x", "x.xml" }));

    // A click selects the tile, then each button passes that tile's own file, not a file rebuilt
    // from its name.
    clickButton (tile ("x.xml"));
    clickButton (button ("Rename"));
    clickButton (button ("Delete"));
    clickButton (button ("Load"));
    doubleClickButton (tile ("x.xml"));
    // Load and the double click each call onLoad and then onClose.
    EXPECT_EQ (calls, (juce::StringArray { "rename x.xml.xml", "delete x.xml.xml", "load x.xml.xml", "close",
                                           "load x.xml.xml", "close" }));

    calls.clear();
    clickButton (tile ("x"));
    clickButton (button ("Delete"));
    // Tile "x" leads back to x.xml, not to x.xml.xml.
    EXPECT_EQ (calls, juce::StringArray { "delete x.xml" });
}

TEST_F (PresetBrowserTest, AnEmptyOrMissingFolderShowsOnlyTheHeader)
{
    // A folder that does not exist gives no tiles, and only the close button X stays enabled.
    browser.setPresetFolder (folder.getChildFile ("missing"));
    EXPECT_TRUE (browser.getTiles().empty());
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_FALSE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));
    EXPECT_TRUE (enabled ("X"));

    // The owner's "Default" has no file here, so there is nothing for the buttons to act on.
    browser.setPresetFolder (folder);
    browser.setSelectedPreset ("Default");
    EXPECT_TRUE (browser.getTiles().empty());
    EXPECT_EQ (browser.getSelectedPresetName(), "");
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_FALSE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));
}

TEST_F (PresetBrowserTest, DefaultInAnyCaseCanBeRenamedButNotDeleted)
{
    writePreset ("default", "ff20b2aa");
    writePreset ("Other", "ff20b2aa");
    browser.setPresetFolder (folder);

    // "Default" is matched ignoring case, so "default" can be renamed but not deleted.
    clickButton (tile ("default"));
    EXPECT_TRUE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));

    // Pressing the disabled Delete calls nothing; only the rename is logged.
    clickButton (button ("Delete"));
    clickButton (button ("Rename"));
    EXPECT_EQ (calls, juce::StringArray { "rename default.xml" });

    clickButton (tile ("Other"));
    EXPECT_TRUE (enabled ("Delete"));
}

TEST_F (PresetBrowserTest, AClickSelectsWithoutCallbacksAndTheButtonsActOnIt)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    // A single click only selects and rings the tile; no callback runs.
    clickButton (tile ("Space"));
    EXPECT_TRUE (calls.isEmpty());
    EXPECT_EQ (browser.getSelectedPresetName(), "Space");
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Space" });
    EXPECT_TRUE (enabled ("Load"));
    EXPECT_TRUE (enabled ("Delete"));

    clickButton (button ("Rename"));
    clickButton (button ("Delete"));
    clickButton (button ("Load"));
    // Only Load is followed by close.
    EXPECT_EQ (calls, (juce::StringArray { "rename Space.xml", "delete Space.xml", "load Space.xml", "close" }));

    calls.clear();
    clickButton (button ("X"));
    // X closes without acting on the selection.
    EXPECT_EQ (calls, juce::StringArray { "close" });
}

TEST_F (PresetBrowserTest, ADoubleClickSelectsThenLoadsAndCloses)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    doubleClickButton (tile ("Horror"));

    EXPECT_EQ (calls, (juce::StringArray { "load Horror.xml", "close" }));
    EXPECT_EQ (browser.getSelectedPresetName(), "Horror");
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Horror" });
}

TEST_F (PresetBrowserTest, TheOwnerMayRefreshTheListWhileAnsweringADoubleClick)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    // The tile that was double clicked is deleted by the refresh, while its handler runs.
    browser.onLoad = [this] (const juce::File& file)
    {
        browser.refreshPresetList();
        calls.add ("load " + file.getFileName());
    };

    doubleClickButton (tile ("Wonder"));
    EXPECT_EQ (calls, (juce::StringArray { "load Wonder.xml", "close" }));
    // The selection is kept by name across the refresh.
    EXPECT_EQ (browser.getSelectedPresetName(), "Wonder");
}

TEST_F (PresetBrowserTest, TheOwnersPresetIsRingedUntilTheUserPicksOne)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    // Before the owner says anything, "Default" is the active preset; nothing is selected yet.
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Default" });
    // Ringed is not the same as selected: Load stays disabled until the owner reports a preset.
    EXPECT_FALSE (enabled ("Load"));

    browser.setSelectedPreset ("Wonder");
    // The owner's report both selects and rings the tile.
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Wonder" });
    EXPECT_EQ (browser.getSelectedPresetName(), "Wonder");

    clickButton (tile ("Popcorn"));
    // Once the user has picked a tile, later reports from the owner move neither the selection nor
    // the ring.
    browser.setSelectedPreset ("Elegant");
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Popcorn" });
    EXPECT_EQ (browser.getSelectedPresetName(), "Popcorn");
}

TEST_F (PresetBrowserTest, ASelectionWhoseFileHasGoneIsDroppedAtTheNextRefresh)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);
    browser.setSelectedPreset ("Default");
    clickButton (tile ("Space"));

    ASSERT_TRUE (folder.getChildFile ("Space.xml").deleteFile());
    // The refresh finds that Space.xml is gone.
    browser.refreshPresetList();

    EXPECT_EQ (browser.getSelectedPresetName(), "");
    // With the user's pick dropped, the ring falls back to the owner's preset, which is not
    // selected.
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Default" });
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_FALSE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));

    // Load is disabled, so pressing it calls nothing.
    clickButton (button ("Load"));
    EXPECT_TRUE (calls.isEmpty());

    // The owner's next report selects again.
    browser.setSelectedPreset ("Default");
    EXPECT_EQ (browser.getSelectedPresetName(), "Default");
}

TEST_F (PresetBrowserTest, TheOwnersPresetIsSelectedOnlyWhenItHasATile)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);

    // The owner's preset was deleted: nothing is selected and nothing can act on it.
    browser.setSelectedPreset ("Gone");
    EXPECT_EQ (browser.getSelectedPresetName(), "");
    // Nothing is ringed either, since no tile has that name.
    EXPECT_TRUE (ringedTiles().isEmpty());
    EXPECT_FALSE (enabled ("Load"));
    EXPECT_FALSE (enabled ("Rename"));
    EXPECT_FALSE (enabled ("Delete"));

    clickButton (button ("Load"));
    clickButton (button ("Rename"));
    EXPECT_TRUE (calls.isEmpty());

    // A preset that is there is selected as before.
    browser.setSelectedPreset ("Wonder");
    EXPECT_EQ (browser.getSelectedPresetName(), "Wonder");
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Wonder" });
    EXPECT_TRUE (enabled ("Load"));
}

TEST_F (PresetBrowserTest, ASelectionThatStillExistsSurvivesARefresh)
{
    writeFactoryPresets();
    browser.setPresetFolder (folder);
    clickButton (tile ("Space"));

    writePreset ("Added", "ff000000");
    browser.refreshPresetList();

    EXPECT_EQ (browser.getSelectedPresetName(), "Space");
    EXPECT_EQ (ringedTiles(), juce::StringArray { "Space" });
    // The thirteen factory presets plus "Added".
    EXPECT_EQ (browser.getTiles().size(), 14u);
}

//==============================================================================
namespace
{
// innerWidth is the browser width less its two 12-pixel margins; secondTile is where tile "b"
// lands.
struct GridCase
{
    const char* name;
    int innerWidth;
    Bounds secondTile;
};

/** ctest lists the case by its name. */
void PrintTo (const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetGridWidthTest : public PresetBrowserTest, public ::testing::WithParamInterface<GridCase>
{
};
} // namespace

TEST_P (PresetGridWidthTest, ColumnsFollowTheInnerWidth)
{
    // Both presets share a colour, so they form one group and "b" follows "a" either in the same
    // row or on the next row, 37 lower.
    writePreset ("a", "ff00bfff");
    writePreset ("b", "ff00bfff");
    // Adding back the 24 pixels of margin gives the browser width.
    browser.setSize (GetParam().innerWidth + 24, 300);
    browser.setPresetFolder (folder);

    EXPECT_EQ (tile ("b").getBounds(), GetParam().secondTile);
}

// Tiles share the inner width less 18, with 8-pixel gaps: 277 leaves 259 for one column, 278
// leaves 260 for two columns of 126, 376 leaves 358 for two of 175, and 696 leaves 678 for five of
// 129, the second starting at 137. At 40 the column stays 100 wide, wider than the space.
INSTANTIATE_TEST_SUITE_P (InnerWidths, PresetGridWidthTest,
                          ::testing::Values (GridCase { "OneColumnAt277", 277, { 0, 37, 259, 36 } },
                                             GridCase { "TwoColumnsAt278", 278, { 134, 0, 126, 36 } },
                                             GridCase { "TwoColumnsOf175At376", 376, { 183, 0, 175, 36 } },
                                             GridCase { "FiveColumnsInTheEditor", 696, { 137, 0, 129, 36 } },
                                             GridCase { "NarrowPanelsKeepAHundredPixelGrid", 40, { 0, 37, 100, 36 } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
// One file's text and the colour readPresetColour should return for it.
struct ColourFileCase
{
    const char* name;
    const char* text;
    juce::uint32 colour;
};

/** ctest lists the case by its name. */
void PrintTo (const ColourFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case gets its own scoped home for its file.
class PresetColourFileTest : public ::testing::TestWithParam<ColourFileCase>
{
protected:
    ScopedTestHome home;
};
} // namespace

TEST_P (PresetColourFileTest, ReadsTheColourAttribute)
{
    const auto file = home.getFolder().getChildFile ("preset.xml");
    ASSERT_TRUE (file.replaceWithText (GetParam().text));

    // readPresetColour is static, so no browser is needed.
    EXPECT_EQ (PresetBrowserComponent::readPresetColour (file), GetParam().colour);
}

// Across the cases: a leading # and upper case are accepted, six digits and a zero alpha both
// become opaque, only the last eight hex digits count, a PARAMETERS element inside another root
// wins over that root, and each case without a usable value gives the default 0xff20b2aa.
INSTANTIATE_TEST_SUITE_P (
    Files, PresetColourFileTest,
    ::testing::Values (
        ColourFileCase { "EightDigits", "<PARAMETERS ui_colour=\"ff00bfff\"/>", 0xff00bfff },
        ColourFileCase { "HashAndUpperCase", "<PARAMETERS ui_colour=\"#FF69B4FF\"/>", 0xff69b4ff },
        ColourFileCase { "SixDigitsCountAsOpaque", "<PARAMETERS ui_colour=\"20b2aa\"/>", 0xff20b2aa },
        ColourFileCase { "AZeroAlphaCountsAsOpaque", "<PARAMETERS ui_colour=\"00ffffff\"/>", 0xffffffff },
        ColourFileCase { "NoDigitShowsTheDefault", "<PARAMETERS ui_colour=\"x\"/>", 0xff20b2aa },
        ColourFileCase { "OnlyTheLastEightDigitsCount", "<PARAMETERS ui_colour=\"12ff0000ff\"/>", 0xff0000ff },
        ColourFileCase { "MissingAttribute", "<PARAMETERS note_mask=\"1\"/>", 0xff20b2aa },
        ColourFileCase { "EmptyAttribute", "<PARAMETERS ui_colour=\"\"/>", 0xff20b2aa },
        ColourFileCase { "NotXml", "ui_colour=ff000000", 0xff20b2aa }, ColourFileCase { "EmptyFile", "", 0xff20b2aa },
        ColourFileCase { "ParametersInsideAnotherRoot",
                         "<STATE ui_colour=\"ff111111\"><PARAMETERS ui_colour=\"ff222222\"/></STATE>", 0xff222222 },
        ColourFileCase { "AnyOtherRootIsReadItself", "<STATE ui_colour=\"ff111111\"/>", 0xff111111 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (PresetColourFile, AFileOverOneMegabyteIsNotParsedAndShowsTheDefaultColour)
{
    ScopedTestHome home;
    const auto file = home.getFolder().getChildFile ("huge.xml");
    // The padding alone is maxColourFileSize bytes, so with the markup around it the file is over
    // the limit, which the next assertion checks.
    const juce::String padding = juce::String::repeatedString ("x", (int) PresetBrowserComponent::maxColourFileSize);
    ASSERT_TRUE (file.replaceWithText ("<PARAMETERS ui_colour=\"ff000080\"><!-- " + padding + " --></PARAMETERS>"));
    ASSERT_GT (file.getSize(), PresetBrowserComponent::maxColourFileSize);

    // The colour attribute at the very start of the file is not read.
    EXPECT_EQ (PresetBrowserComponent::readPresetColour (file), 0xff20b2aau);

    // It still gets its tile.
    PresetBrowserComponent browser;
    browser.setSize (400, 300);
    browser.setPresetFolder (home.getFolder());
    ASSERT_EQ (browser.getTiles().size(), 1u);
    EXPECT_EQ (browser.getTiles().front()->getButtonText(), "huge");
}

//==============================================================================
namespace
{
// A tile colour and whether its name should be drawn in black.
struct TileColourCase
{
    const char* name;
    juce::uint32 colour;
    bool blackText;
};

/** ctest lists the case by its name. */
void PrintTo (const TileColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetTileColourTest : public ::testing::TestWithParam<TileColourCase>
{
};

/** Counts the pixels in an area that are close to a colour. */
int countPixels (const juce::Image& image, Bounds area, juce::Colour colour, int tolerance)
{
    int count = 0;

    // Rows from top to bottom and columns from left to right, with the area's right and bottom
    // edges excluded.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursClose (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}
} // namespace

TEST_P (PresetTileColourTest, FillsWithTheColourAndPicksTheTextColourByBrightness)
{
    // Five wide letters cover enough of the text area to give a clear count of text pixels.
    PresetButton tile ("WWWWW");
    tile.colour = GetParam().colour;
    tile.setSize (175, 36);
    const auto image = renderComponent (tile);

    // The fill is drawn in the tile's colour at alpha 0xf7, so even the colour with no alpha
    // shows.
    EXPECT_TRUE (
        coloursClose (image.getPixelAt (10, 18), juce::Colour (GetParam().colour).withAlpha ((juce::uint8) 0xf7)))
        << image.getPixelAt (10, 18).toDisplayString (true);

    // A box around the centred name on a 175 by 36 tile.
    const Bounds textArea (14, 10, 148, 17);
    const auto black = countPixels (image, textArea, juce::Colour (0xf7000000), 40);
    const auto white = countPixels (image, textArea, juce::Colour (0xf7ffffff), 40);

    // The name must be clearly one colour: more than 20 pixels close to it and none close to the
    // other.
    if (GetParam().blackText)
    {
        EXPECT_GT (black, 20);
        EXPECT_EQ (white, 0);
    }
    else
    {
        EXPECT_GT (white, 20);
        EXPECT_EQ (black, 0);
    }

    // textColourFor gives opaque black or opaque white, matching what was drawn.
    EXPECT_EQ (PresetButton::textColourFor (GetParam().colour),
               juce::Colour (GetParam().blackText ? 0xff000000 : 0xffffffff));
}

INSTANTIATE_TEST_SUITE_P (Colours, PresetTileColourTest,
                          ::testing::Values (TileColourCase { "TealHasBlackText", 0xff20b2aa, true },
                                             TileColourCase { "RedHasBlackText", 0xffff0000, true },
                                             TileColourCase { "BlueHasWhiteText", 0xff0000ff, false },
                                             TileColourCase { "NavyHasWhiteText", 0xff000080, false },
                                             TileColourCase { "NoAlphaStillShows", 0x0020b2aa, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (PresetTile, OnlyTheSelectedTileDrawsItsRing)
{
    PresetButton tile ("Ring");
    tile.setSize (175, 36);

    // Unselected, the pixel 2 in from the left edge is fully transparent.
    EXPECT_EQ (renderComponent (tile).getPixelAt (2, 18).getAlpha(), 0);

    tile.isSelected = true;
    const auto image = renderComponent (tile);
    // Selected, that pixel is near-white at alpha 0xf2, with a dark, almost opaque line just
    // inside it at x 4.
    EXPECT_TRUE (coloursClose (image.getPixelAt (2, 18), juce::Colour (0xf2ffffff), 8))
        << image.getPixelAt (2, 18).toDisplayString (true);
    EXPECT_GT (image.getPixelAt (4, 18).getAlpha(), 0xc0);
    EXPECT_LT (image.getPixelAt (4, 18).getBrightness(), 0.1f);
}

TEST_F (PresetBrowserTest, DrawsEveryFactoryPresetInItsColourWithOnlyTheChosenOneRinged)
{
    writeFactoryPresets();
    // Large enough for all 13 tiles to fit without scrolling, which the loop checks.
    browser.setSize (720, 450);
    browser.setPresetFolder (folder);
    browser.setSelectedPreset ("Default");
    // The owner reports Default but the user then picks Elegant, so Elegant alone should be
    // ringed.
    clickButton (tile ("Elegant"));

    const auto image = renderComponent (browser);
    ASSERT_EQ (browser.getTiles().size(), 13u);

    for (const auto& t : browser.getTiles())
    {
        // The tile's bounds converted into the browser's coordinates, through the viewport.
        const auto area = browser.getLocalArea (t.get(), t->getLocalBounds());
        ASSERT_TRUE (browser.getLocalBounds().contains (area)) << t->getButtonText();

        // The fill, left of the centred name, in the preset's colour.
        const auto fill = image.getPixelAt (area.getX() + 10, area.getCentreY());
        // Alpha is set to full before comparing, so only the colour channels are checked.
        EXPECT_TRUE (coloursClose (fill.withAlpha ((juce::uint8) 0xff), juce::Colour (t->colour), 6))
            << t->getButtonText() << ": " << fill.toDisplayString (true);

        // The white ring just inside the tile's edge, on the chosen tile alone.
        const auto edge = image.getPixelAt (area.getX() + 2, area.getCentreY());

        if (t->getButtonText() == "Elegant")
            EXPECT_GT (edge.getBrightness(), 0.9f) << edge.toDisplayString (true);
        else
            EXPECT_LT (edge.getBrightness(), 0.2f) << t->getButtonText() << ": " << edge.toDisplayString (true);
    }

    writeComponentPng (browser, "PresetBrowser-factory.png");
}

//==============================================================================
TEST_F (PresetBrowserTest, ARealDoubleClickOnScreenLoadsThePreset)
{
    SKIP_WITHOUT_DISPLAY();

    writeFactoryPresets();
    browser.setPresetFolder (folder);
    browser.setOpaque (true);
    // On the desktop the browser gets a peer, which takes mouse events as the platform would
    // deliver them.
    browser.addToDesktop (0);
    browser.setVisible (true);
    // Lets the new window appear before any events are sent to it.
    DisplayForTests::pumpMessages (50);

    auto* peer = browser.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto& target = tile ("Wonder");
    // The browser is the top-level component, so its coordinates are also the peer's.
    const auto position = browser.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    auto time = juce::Time::currentTimeMillis();

    // Each event moves the clock on by 30 ms, so the two clicks come close enough together to
    // count as a double click.
    const auto press = [&] (bool down)
    {
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, position,
            down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 30);
    };

    // A move onto the tile before the first press.
    press (false);
    press (true);
    press (false);
    EXPECT_EQ (browser.getSelectedPresetName(), "Wonder");
    // After one click the tile is selected but nothing is loaded.
    EXPECT_TRUE (calls.isEmpty());

    press (true);
    press (false);
    // The second click, close behind the first, loads and closes.
    EXPECT_EQ (calls, (juce::StringArray { "load Wonder.xml", "close" }));

    // Takes the window off the desktop before the browser is destroyed.
    browser.removeFromDesktop();
}
