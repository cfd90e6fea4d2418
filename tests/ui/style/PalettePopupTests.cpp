/*
 * Checks the colour palette popup: its list of twenty-five named colours and their stored text
 * form, its size and hit-testing for given entry counts and points, the swatches it draws, hover
 * highlighting with its repaint requests, and the callback fired on a press. Fixture tests press
 * through SyntheticMouse and record each reported name and colour in choices. The last fixture
 * shows the palette inside a juce::CallOutBox whose parent is a plain 800 by 600 component, and
 * checks that a choice closes the box while a press that misses leaves it open.
 */
#include "ui/style/PalettePopupComponent.h"

#include "engine/StoredColour.h"
#include "ui/ComponentSnapshot.h"
#include "ui/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The expected name and packed ARGB of one palette entry, compared with what paletteColourNames
// returns.
struct NamedColour
{
    const char* name;
    juce::uint32 argb;
};

// Order matters: entry i is drawn in row i / 5 and column i % 5.
const NamedColour expectedPalette[] = {
    { "lightseagreen", 0xff20b2aa },  { "turquoise", 0xff40e0d0 },    { "mediumturquoise", 0xff48d1cc },
    { "cyan", 0xff00ffff },           { "lightcyan", 0xffe0ffff },    { "aquamarine", 0xff7fffd4 },
    { "deepskyblue", 0xff00bfff },    { "lightskyblue", 0xff87cefa }, { "lightblue", 0xffadd8e6 },
    { "cornflowerblue", 0xff6495ed }, { "lavender", 0xffe6e6fa },     { "violet", 0xffee82ee },
    { "plum", 0xffdda0dd },           { "hotpink", 0xffff69b4 },      { "lightpink", 0xffffb6c1 },
    { "lightcoral", 0xfff08080 },     { "coral", 0xffff7f50 },        { "lightsalmon", 0xffffa07a },
    { "orange", 0xffffa500 },         { "gold", 0xffffd700 },         { "khaki", 0xfff0e68c },
    { "greenyellow", 0xffadff2f },    { "limegreen", 0xff32cd32 },    { "lightgreen", 0xff90ee90 },
    { "white", 0xffffffff },
};

// One callback report, copied out so tests can check both the order and the content of the reports
// after the presses.
struct Choice
{
    juce::String name;
    juce::Colour colour;
};

/** Counts the repaints a component asks for: a cached image hears of every one, with or without a
    window. While it is attached the component's own paint is not called. */
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    // Nothing is drawn while this image is attached, so tests that count repaints render no
    // pixels.
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Each request counts once, whether it covers the whole component or only a region.
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    int count = 0;
};

// The centre of the drawn swatch for index, in palette coordinates. A press here lands on that
// entry.
juce::Point<float> swatchCentre (int index)
{
    return PalettePopupComponent::swatchBounds (index).getCentre();
}

class PalettePopupTest : public ::testing::Test
{
protected:
    // Shown so that its repaint requests are passed on to an attached cached image, because JUCE
    // drops repaints for hidden components.
    PalettePopupTest() { palette.setVisible (true); }

    std::vector<Choice> choices;
    // Built after choices, which the callback reaches through this. Members are constructed in
    // declaration order.
    PalettePopupComponent palette { paletteColourNames(), [this] (const juce::String& name, juce::Colour colour) {
                                       choices.push_back ({ name, colour });
                                   } };
    // Declared last, so it targets a palette that is already fully constructed.
    SyntheticMouse mouse { palette };
};
} // namespace

TEST (PaletteColourNames, AreTheTwentyFiveFrameworkColoursInOrder)
{
    const auto entries = paletteColourNames();
    // ASSERT stops the test on a size mismatch, so the loop never indexes past the end of either
    // list.
    ASSERT_EQ (entries.size(), std::size (expectedPalette));

    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].name, expectedPalette[i].name) << i;
        EXPECT_EQ (entries[i].colour.getARGB(), expectedPalette[i].argb) << i;
        // Each stored name must map back to the same colour through JUCE's named-colour lookup.
        EXPECT_EQ (juce::Colours::findColourForName (entries[i].name, {}), entries[i].colour) << i;
    }
}

TEST (PaletteColourNames, EveryChoiceIsStoredAsEightLowerCaseDigitsAndReadBackUnchanged)
{
    for (const auto& entry : paletteColourNames())
    {
        // Round trip: toText must give exactly eight lower-case characters, and parse must return
        // the original ARGB.
        const auto text = StoredColour::toText (entry.colour.getARGB());
        EXPECT_EQ (text.length(), 8) << entry.name;
        EXPECT_EQ (text, text.toLowerCase()) << entry.name;
        EXPECT_EQ (StoredColour::parse (text), entry.colour.getARGB()) << entry.name;
    }
}

//==============================================================================
struct SizeCase
{
    const char* name;
    int entries;
    int height;
};

// gtest uses this to print a parameter when a case fails, showing its name instead of raw bytes.
void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaletteSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (PaletteSizeTest, HoldsEveryRowOfFive)
{
    // Every entry is white, because only the count affects the size.
    std::vector<PaletteEntry> entries ((size_t) GetParam().entries, PaletteEntry { "white", juce::Colours::white });
    PalettePopupComponent palette (std::move (entries), {});

    // The width stays 360 for any count. The height is 20 plus 54 for each started row of five: 0
    // gives 20, 1 or 5 give 74, 6 gives 128 and 25 give 290.
    EXPECT_EQ (palette.getWidth(), 360);
    EXPECT_EQ (palette.getHeight(), GetParam().height);
}

// The generator below turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P (PaletteSizes, PaletteSizeTest,
                          ::testing::Values (SizeCase { "NoEntries", 0, 20 }, SizeCase { "OneEntry", 1, 74 },
                                             SizeCase { "OneFullRow", 5, 74 },
                                             SizeCase { "SixEntriesStartASecondRow", 6, 128 },
                                             SizeCase { "ThePalette", 25, 290 }),
                          [] (const ::testing::TestParamInfo<SizeCase>& param)
                          { return std::string (param.param.name); });

//==============================================================================
struct HitCase
{
    const char* name;
    int x, y;
    int index;
};

void PrintTo (const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaletteHitTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P (PaletteHitTest, FindsTheEntryUnderThePoint)
{
    PalettePopupComponent palette (paletteColourNames(), {});
    // indexAt returns -1 for a point outside every hit area.
    EXPECT_EQ (palette.indexAt ({ GetParam().x, GetParam().y }), GetParam().index);
}

// Hit areas are 72 px columns starting at x 0 and 54 px rows starting at y 10, five by five. So x
// 71 is column 0, x 72 is column 1 and x 360 is outside. Likewise y 63 is row 0, y 64 is row 1,
// and y 280 falls below row 4, which ends at 279. The point (359, 279) hits the last entry, 24.
INSTANTIATE_TEST_SUITE_P (
    PaletteHits, PaletteHitTest,
    ::testing::Values (HitCase { "TopLeftCornerOfTheHitArea", 0, 10, 0 },
                       HitCase { "RightEdgeOfTheTopRow", 359, 10, 4 }, HitCase { "PastTheRightEdge", 360, 10, -1 },
                       HitCase { "AboveTheFirstRow", 100, 9, -1 },
                       HitCase { "BelowTheLastRowThereIsNoEntry25", 0, 280, -1 },
                       HitCase { "MarginRightOfACellBelongsToIt", 71, 40, 0 },
                       HitCase { "NextColumnStartsAt72", 72, 40, 1 }, HitCase { "LastPixelOfTheFirstRow", 0, 63, 0 },
                       HitCase { "SecondRowStartsAt64", 0, 64, 5 }, HitCase { "WhiteIsTheLastSwatch", 359, 279, 24 }),
    [] (const ::testing::TestParamInfo<HitCase>& param) { return std::string (param.param.name); });

//==============================================================================
TEST_F (PalettePopupTest, DrawsEverySwatchInItsColourInFiveRowsOfFive)
{
    // Each swatch centre must hold its exact colour. Cell 24's expected origin (292, 230) lies 4
    // px inside its hit area, which starts at (288, 226).
    const auto image = renderComponent (palette);

    for (int i = 0; i < 25; ++i)
    {
        // toInt truncates the float centre to a pixel inside the swatch.
        const auto centre = swatchCentre (i).toInt();
        EXPECT_EQ (image.getPixelAt (centre.x, centre.y).getARGB(), expectedPalette[i].argb) << i;
    }

    // "white" is the last swatch of the last row.
    EXPECT_EQ (PalettePopupComponent::cellBounds (24).getPosition(), juce::Point<int> (292, 230));
}

TEST_F (PalettePopupTest, HoverRepaintsOnlyWhenTheEntryUnderTheMouseChanges)
{
    // The palette takes ownership of counter, so the raw pointer is read only while the counter is
    // attached.
    auto* counter = new RepaintCounter();
    palette.setCachedComponentImage (counter);
    counter->count = 0; // attaching it repaints once

    // x 100 lies in column 1 and y 40 in row 0. Moving from no entry onto entry 1 changes the
    // hovered index, which asks for one repaint.
    mouse.move ({ 100.0f, 40.0f });
    EXPECT_EQ (counter->count, 1);

    mouse.move ({ 130.0f, 55.0f }); // the same cell
    EXPECT_EQ (counter->count, 1);

    // x 150 lies in column 2, a new entry, so there is one more repaint.
    mouse.move ({ 150.0f, 40.0f });
    EXPECT_EQ (counter->count, 2);

    mouse.move ({ 150.0f, 5.0f }); // above the cells: no entry
    EXPECT_EQ (counter->count, 3);

    // Still no entry, so the hovered index is unchanged and there is no repaint.
    mouse.move ({ 200.0f, 6.0f });
    EXPECT_EQ (counter->count, 3);

    // Leaving asks for one more repaint, even though no entry was hovered.
    mouse.exit ({ 200.0f, -5.0f });
    EXPECT_EQ (counter->count, 4);

    // Detaching deletes the counter, so it is not read after this.
    palette.setCachedComponentImage (nullptr);
}

TEST_F (PalettePopupTest, TheEntryUnderTheMouseIsHighlightedUntilTheMouseLeaves)
{
    // A point inside a drawn cell but outside its swatch, in cell 7 and in its neighbour 8.
    const auto inCell = [] (int index)
    { return PalettePopupComponent::cellBounds (index).getPosition() + juce::Point<int> (8, 8); };

    // swatchCentre(7) is row 1, column 2. While it is hovered, that cell's background must be at
    // least 0.1 brighter than cell 8's.
    mouse.move (swatchCentre (7));
    const auto hovered = renderComponent (palette);
    EXPECT_GT (hovered.getPixelAt (inCell (7).x, inCell (7).y).getBrightness(),
               hovered.getPixelAt (inCell (8).x, inCell (8).y).getBrightness() + 0.1f);
    // Writes a picture for inspection; its result is not checked.
    writeComponentPng (palette, "palette-hovering-lightskyblue.png");

    // Exiting at a point outside the palette clears the hover, so cells 7 and 8 draw the same
    // again.
    mouse.exit ({ 400.0f, 100.0f });
    const auto left = renderComponent (palette);
    EXPECT_EQ (left.getPixelAt (inCell (7).x, inCell (7).y), left.getPixelAt (inCell (8).x, inCell (8).y));
}

TEST_F (PalettePopupTest, APressReportsTheEntryItHits)
{
    // Index 6 is row 1, column 1. Each press adds one choice, in the order of the presses.
    mouse.down (swatchCentre (6));
    mouse.down ({ 359.0f, 279.0f }); // the corner of the hit area around "white"

    ASSERT_EQ (choices.size(), 2u);
    EXPECT_EQ (choices[0].name, "deepskyblue");
    EXPECT_EQ (choices[0].colour, juce::Colour (0xff00bfff));
    EXPECT_EQ (choices[1].name, "white");
    EXPECT_EQ (choices[1].colour, juce::Colours::white);
}

TEST_F (PalettePopupTest, APressBesideTheEntriesReportsNothing)
{
    // y 5 is above the first row's hit area, which starts at 10, so indexAt gives -1 and the
    // callback is not called.
    mouse.down ({ 100.0f, 5.0f });
    EXPECT_TRUE (choices.empty());
}

TEST (PalettePopupWithoutCallback, APressOnAnEntryIsHarmless)
{
    PalettePopupComponent palette (paletteColourNames(), {});
    // The callback is an empty std::function. The test passes if the press completes without
    // calling it.
    SyntheticMouse (palette).down (swatchCentre (0));
}

//==============================================================================
/** The palette in a call-out box whose parent is an editor-sized component, as the Colours button shows
    it; a box with a parent component is the parent's child, so no display is needed. */
class PaletteInCallOutBoxTest : public ::testing::Test
{
protected:
    PaletteInCallOutBoxTest() { editorStandIn.setSize (800, 600); }

    ~PaletteInCallOutBoxTest() override
    {
        // Dismisses any box launched as modal, then runs the loop briefly so its deletion is
        // delivered while editorStandIn still exists.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    std::unique_ptr<PalettePopupComponent> makePalette()
    {
        return std::make_unique<PalettePopupComponent> (paletteColourNames(),
                                                        [this] (const juce::String& name, juce::Colour colour) {
                                                            choices.push_back ({ name, colour });
                                                        });
    }

    /** Runs the message loop until the condition holds, for at most about a second. */
    static bool pumpUntil (std::function<bool()> condition)
    {
        // Up to 50 passes of 20 ms each. The condition is checked before each pass, so a condition
        // that already holds returns at once.
        for (int i = 0; i < 50 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        // Checked once more, so a condition met during the last pass still counts.
        return condition();
    }

    // The colour button's bounds within the parent, near its top left. The box points at this
    // area.
    const juce::Rectangle<int> coloursButtonBounds { 75, 2, 26, 26 };
    juce::Component editorStandIn;
    std::vector<Choice> choices;
};

TEST_F (PaletteInCallOutBoxTest, AChoiceCallsBackAndClosesTheBox)
{
    auto palette = makePalette();
    // Kept before the move hands ownership of the palette to the box.
    auto* shown = palette.get();
    // Makes a modal box that owns the palette and is added as a child of the given parent.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (palette), coloursButtonBounds, &editorStandIn);

    ASSERT_EQ (box.getParentComponent(), &editorStandIn);
    ASSERT_EQ (shown->findParentComponentOfClass<juce::CallOutBox>(), &box);

    // Index 13 is row 2, column 3.
    SyntheticMouse (*shown).down (swatchCentre (13));

    ASSERT_EQ (choices.size(), 1u);
    EXPECT_EQ (choices[0].name, "hotpink");
    EXPECT_EQ (choices[0].colour, juce::Colour (0xffff69b4));

    // Dismissing is posted; once it is delivered the box and the palette it owns are gone.
    EXPECT_TRUE (pumpUntil ([this] { return editorStandIn.getNumChildComponents() == 0; }));
}

TEST_F (PaletteInCallOutBoxTest, APressBesideTheSwatchesLeavesTheBoxOpen)
{
    // A box made directly is not modal and never closes by itself, so only the palette can close it.
    auto palette = makePalette();
    // The box refers to *palette, which outlives it because palette was declared first.
    juce::CallOutBox box (*palette, coloursButtonBounds, &editorStandIn);
    ASSERT_TRUE (box.isVisible());

    SyntheticMouse (*palette).down ({ 100.0f, 5.0f });
    // Gives any posted dismissal time to run before checking that the box is still shown.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (choices.empty());

    SyntheticMouse (*palette).down (swatchCentre (0));
    // The palette closes the box after a hit, and the change arrives through the message loop, so
    // it is polled.
    EXPECT_TRUE (pumpUntil ([&box] { return ! box.isVisible(); }));
    ASSERT_EQ (choices.size(), 1u);
    EXPECT_EQ (choices[0].name, "lightseagreen");
}

TEST_F (PaletteInCallOutBoxTest, RendersUnderTheColoursButton)
{
    auto palette = makePalette();
    juce::CallOutBox box (*palette, coloursButtonBounds, &editorStandIn);

    // Below the header, its arrow pointing up at the button.
    EXPECT_GT (box.getBounds().getCentreY(), coloursButtonBounds.getBottom());

    // A 480 by 360 scene holds the parent, so the picture shows the header area together with the
    // box.
    juce::Component scene;
    scene.setSize (480, 360);
    editorStandIn.setBounds (0, 0, 480, 360);
    scene.addAndMakeVisible (editorStandIn);
    // Recalculates the box's place for the resized parent, using the same button bounds.
    box.updatePosition (coloursButtonBounds, editorStandIn.getLocalBounds());
    EXPECT_TRUE (writeComponentPng (scene, "palette-in-call-out-box.png").existsAsFile());
    // Also writes the palette alone, without the box.
    EXPECT_TRUE (writeComponentPng (*palette, "palette.png").existsAsFile());
}
