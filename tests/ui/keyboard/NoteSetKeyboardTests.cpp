/*
 * Drives a NoteSetKeyboardComponent through synthetic clicks, combo-box picks and direct setters,
 * then checks the twelve-bit pitch-class mask it holds and reports, the root and scale it reports,
 * its layout and its rendered pixels. The fixture sizes the keyboard to 252 x 92 so that the
 * helpers' fixed geometry matches what is drawn: seven white keys 36 wide, starting 26 pixels down
 * below the combo-box strip. It also logs every onNoteMaskChanged and onRootScaleChanged call in
 * order. Tests clear these logs after setup calls, so only the step under test is compared. Marker
 * and colour checks render the component to an image and sample single pixels.
 */
#include "ui/keyboard/NoteSetKeyboardComponent.h"

#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{
// Bits 0, 2, 4, 5, 7, 9 and 11 (2048+512+128+32+16+4+1), with bit n standing for pitch class n, as
// the click test's 1 << pitchClass shows.
constexpr int cMajor = 2741;

// The five pitch classes drawn as black keys.
bool isBlack (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

/** Left edge of a key at the keyboard's laid-out size: white keys are 36 wide, black keys 20.16 wide
    centred on the boundary after their white-key slot. */
float keyLeft (int pitchClass)
{
    // Index of each white key from the left, or -1 at black pitch classes; E is slot 2 and F slot
    // 3 because no black key sits between them.
    static const int whiteSlot[] = { 0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6 };
    // For a black key, the white slot whose right boundary it straddles; F# is 3 because E (slot
    // 2) has no black key after it. Example: A# has 5, so it is centred on 36 * 6 = 216 and starts
    // at 216 - 10.08 = 205.92.
    static const int blackSlot[] = { -1, 0, -1, 1, -1, -1, 3, -1, 4, -1, 5, -1 };

    // Half the black width, 10.08, is taken off so the key is centred on the boundary; C# spans
    // 25.92 to 46.08.
    if (isBlack (pitchClass))
        return 36.0f * (float) (blackSlot[pitchClass] + 1) - 10.08f;

    return 36.0f * (float) whiteSlot[pitchClass];
}

float keyWidth (int pitchClass)
{
    // 20.16 is 0.56 of a white key's 36.
    return isBlack (pitchClass) ? 20.16f : 36.0f;
}

class NoteSetKeyboardTest : public ::testing::Test
{
protected:
    // Seven white keys of 36 fill exactly this width, so at this size a click at x 252 or beyond
    // misses every key.
    static constexpr int width = 252;
    static constexpr int height = 92;
    // Keys start here; the strip above holds the combo boxes, which are 22 high in the layout
    // test.
    static constexpr float keyTop = 26.0f;

    NoteSetKeyboardTest()
    {
        keyboard.setSize (width, height);
        // The callbacks are installed before any test step, so reports caused by setters in a test
        // body land in the logs too.
        keyboard.onNoteMaskChanged = [this] (int mask) { reportedMasks.push_back (mask); };
        keyboard.onRootScaleChanged = [this] (int root, int scale) { reportedRootScale.emplace_back (root, scale); };
    }

    juce::ComboBox& rootCombo()
    {
        // The root box is told apart by its 12 items, one per pitch class; the scale box has 11,
        // the ten scales plus Custom.
        auto* box = findChild<juce::ComboBox> (keyboard, [] (juce::ComboBox& b) { return b.getNumItems() == 12; });
        EXPECT_NE (box, nullptr);
        return *box;
    }

    juce::ComboBox& scaleCombo()
    {
        auto* box = findChild<juce::ComboBox> (keyboard, [] (juce::ComboBox& b) { return b.getNumItems() == 11; });
        EXPECT_NE (box, nullptr);
        return *box;
    }

    /** What a user's pick from the box's menu does: select and notify. */
    static void pick (juce::ComboBox& box, const juce::String& itemText)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
        {
            if (box.getItemText (i) == itemText)
            {
                // Synchronous notification runs the keyboard's handler before pick returns, so the
                // callbacks are logged before the test checks them. Re-selecting the current item
                // changes nothing and runs no handler, which the hand-edit test relies on.
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
                return;
            }
        }

        ADD_FAILURE() << "no item " << itemText;
    }

    /** A point in the part of a key that only that key covers. */
    static juce::Point<float> pointOnKey (int pitchClass)
    {
        const auto centreX = keyLeft (pitchClass) + keyWidth (pitchClass) / 2.0f;
        // Black keys are hit 10 pixels below the key top, well above their lower edge; white keys
        // 4 pixels above the bottom, below every black key. Example: E (4) gives (90, 88).
        return { centreX, isBlack (pitchClass) ? keyTop + 10.0f : height - 4.0f };
    }

    /** Pixel at the centre of the pattern marker dot of a key. */
    static juce::Colour markerPixel (const juce::Image& image, int pitchClass)
    {
        // A 7-pixel dot 10 pixels below the key top on white keys, a 6-pixel dot 8 pixels below on
        // black keys. For C the centre is (18, 39.5), so pixel (17, 39) is sampled.
        const auto size = isBlack (pitchClass) ? 6.0f : 7.0f;
        const auto centreX = keyLeft (pitchClass) + keyWidth (pitchClass) / 2.0f;
        const auto centreY = keyTop + (isBlack (pitchClass) ? 8.0f : 10.0f) + size / 2.0f;
        return image.getPixelAt ((int) (centreX - 0.5f), (int) (centreY - 0.5f));
    }

    std::set<int> markedPitchClasses()
    {
        const auto image = renderComponent (keyboard);
        // A pixel close to this colour counts as a dot; a key without a dot shows its own key
        // colour there.
        const auto markerColour = juce::Colour (0xffffa500).brighter (0.15f);
        std::set<int> marked;

        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            if (coloursClose (markerPixel (image, pitchClass), markerColour))
                marked.insert (pitchClass);

        return marked;
    }

    NoteSetKeyboardComponent keyboard;
    // Every mask report, oldest first.
    std::vector<int> reportedMasks;
    // Every (root index, scale index) report, oldest first.
    std::vector<std::pair<int, int>> reportedRootScale;
};
} // namespace

TEST_F (NoteSetKeyboardTest, StartsInCMajor)
{
    // Starting state: root C (0), scale Major (0) and the C major mask.
    EXPECT_EQ (keyboard.currentMask(), cMajor);
    EXPECT_EQ (keyboard.selectedRootIndex(), 0);
    EXPECT_EQ (keyboard.selectedScaleIndex(), 0);
    EXPECT_EQ (rootCombo().getText(), "C");
    EXPECT_EQ (scaleCombo().getText(), "Major");
    // No pattern steps are set yet, so no key has a marker.
    EXPECT_TRUE (markedPitchClasses().empty());
}

TEST_F (NoteSetKeyboardTest, ClickingAKeyFlipsItsBitAndReportsTheMask)
{
    SyntheticMouse mouse (keyboard);

    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        SCOPED_TRACE (pitchClass);
        // Each key starts from the same mask so that each case toggles one bit. The log is cleared
        // afterwards because only the click's report is compared.
        keyboard.setMask (cMajor);
        reportedMasks.clear();

        mouse.click (pointOnKey (pitchClass));

        // XOR, so a lit key goes dark and a dark key lights: C# (1) turns 2741 into 2743, and E
        // (4) turns it into 2725.
        const auto expected = cMajor ^ (1 << pitchClass);
        EXPECT_EQ (keyboard.currentMask(), expected);
        // Exactly one report per click.
        EXPECT_EQ (reportedMasks, std::vector<int> { expected });
    }
}

TEST_F (NoteSetKeyboardTest, BlackKeysTakeThePressAboveTheirLowerEdge)
{
    struct Case
    {
        juce::Point<float> point;
        int toggledPitchClass;
    };

    // Black keys end 62 % of the key height below keyTop: 26 + 0.62 * 66 = 66.92.
    const auto blackBottom = keyTop + 0.62f * (height - keyTop);
    // x 30 lies in both C (0..36) and C# (25.92..46.08), so y decides. x 40 is over D yet still
    // inside C#, and 46.5 is past C#'s right edge at 46.08. A# spans 205.92..226.08, so 210 hits
    // it and 200 falls on A (180..216).
    const Case cases[] = {
        { { 30.0f, keyTop + 1.0f }, 1 },      // upper part of C#, over the C key
        { { 30.0f, blackBottom - 0.5f }, 1 }, // just inside C#'s lower edge
        { { 30.0f, blackBottom + 0.5f }, 0 }, // just below it: the white C
        { { 40.0f, keyTop + 5.0f }, 1 },      // C# over the D key
        { { 46.5f, keyTop + 5.0f }, 2 },      // right of C#: D
        { { 251.0f, keyTop + 5.0f }, 11 },    // the last column of B
        { { 210.0f, keyTop + 30.0f }, 10 },   // A#
        { { 200.0f, keyTop + 30.0f }, 9 },    // left of A#: A
    };

    SyntheticMouse mouse (keyboard);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.point.toString());
        keyboard.setMask (0);
        // Each case starts with all twelve keys lit, so the toggled key shows as the one cleared
        // bit whatever its colour in C major.
        keyboard.setMask (0xfff);

        mouse.click (c.point);

        EXPECT_EQ (keyboard.currentMask(), 0xfff ^ (1 << c.toggledPitchClass));
    }
}

TEST_F (NoteSetKeyboardTest, PressesOutsideTheKeysDoNothing)
{
    SyntheticMouse mouse (keyboard);

    // y 10 is above keyTop, and x 10 is left of the root box, which starts at 98 at this width.
    mouse.click ({ 10.0f, 10.0f }); // above the keys, left of the combo boxes
    keyboard.setSize (300, height);
    mouse.click ({ 280.0f, 60.0f }); // beyond the twelve keys on a wider keyboard

    // Neither click may report anything or change the mask.
    EXPECT_TRUE (reportedMasks.empty());
    EXPECT_EQ (keyboard.currentMask(), cMajor);
}

TEST_F (NoteSetKeyboardTest, TheLastLitKeyStaysLitAndIsStillReported)
{
    // Only E is lit, so clicking it would leave an empty mask.
    keyboard.setMask (1 << 4);
    reportedMasks.clear();

    SyntheticMouse mouse (keyboard);
    mouse.click (pointOnKey (4));

    // The bit stays set, yet the click is still reported once, with the unchanged mask.
    EXPECT_EQ (keyboard.currentMask(), 1 << 4);
    EXPECT_EQ (reportedMasks, std::vector<int> { 1 << 4 });
}

TEST_F (NoteSetKeyboardTest, EveryScaleFromCGivesItsMask)
{
    // Expected masks from root C, in the scale box's item order, so the array position is also the
    // scale index reported.
    const std::pair<const char*, int> scales[] = {
        { "Major", 2741 },      { "Minor", 1453 }, { "Harmonic", 2477 }, { "Melodic", 2733 },    { "Major Pent", 661 },
        { "Minor Pent", 1193 }, { "Blues", 1257 }, { "Whole", 1365 },    { "Diminished", 2925 }, { "Chromatic", 4095 },
    };

    // From the last to the first, so that every pick changes the selection.
    for (auto i = std::size (scales); i-- > 0;)
    {
        SCOPED_TRACE (scales[i].first);
        reportedMasks.clear();
        reportedRootScale.clear();

        pick (scaleCombo(), scales[i].first);

        EXPECT_EQ (keyboard.currentMask(), scales[i].second);
        EXPECT_EQ (reportedMasks, std::vector<int> { scales[i].second });
        // The root stays 0 and the scale index is the entry's position.
        EXPECT_EQ (reportedRootScale, (std::vector<std::pair<int, int>> { { 0, (int) i } }));
    }
}

TEST_F (NoteSetKeyboardTest, ChoosingARootRotatesTheScaleToIt)
{
    struct Case
    {
        const char* root;
        const char* scale;
        int mask;
        int rootIndex;
        int scaleIndex;
    };

    // Root indices count semitones above C. A minor gives 2741, the same set as C major. D major
    // is C major rotated up two: bit 11 wraps to bit 1, giving 2774. C# whole tone is 1365 shifted
    // up one, 2730, with no wrap because bit 10 moves to 11.
    const Case cases[] = {
        { "D", "Major", 2774, 2, 0 },
        { "A", "Minor", 2741, 9, 1 },
        { "B", "Major Pent", rotateMaskToRoot (661, 11), 11, 4 },
        { "F#", "Chromatic", 4095, 6, 9 },
        { "C#", "Whole", 2730, 1, 7 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.root) + " " + c.scale);
        // The scale is picked before the logs are cleared, so the root pick is the only step
        // checked. Consecutive cases use different scales and roots, so every pick changes the
        // selection.
        pick (scaleCombo(), c.scale);
        reportedMasks.clear();
        reportedRootScale.clear();

        pick (rootCombo(), c.root);

        EXPECT_EQ (keyboard.currentMask(), c.mask);
        EXPECT_EQ (reportedMasks, std::vector<int> { c.mask });
        // One mask report and one root/scale report, carrying the scale already chosen.
        EXPECT_EQ (reportedRootScale, (std::vector<std::pair<int, int>> { { c.rootIndex, c.scaleIndex } }));
    }
}

TEST_F (NoteSetKeyboardTest, RotationWrapsAroundTheOctave)
{
    // Rotation works modulo 12: bit 11 moved up one wraps to bit 0, a shift of 12 changes nothing,
    // and -10 acts as +2. An empty mask comes back as bit 0 alone.
    EXPECT_EQ (rotateMaskToRoot (1 << 11, 1), 1);
    EXPECT_EQ (rotateMaskToRoot (cMajor, 12), cMajor);
    EXPECT_EQ (rotateMaskToRoot (cMajor, -10), 2774);
    EXPECT_EQ (rotateMaskToRoot (0, 5), 1);
}

TEST_F (NoteSetKeyboardTest, AHandEditedMaskIsReplacedByTheNextPick)
{
    SyntheticMouse mouse (keyboard);
    // This click adds C# (bit 1) by hand.
    mouse.click (pointOnKey (1));
    ASSERT_EQ (keyboard.currentMask(), cMajor | 2);

    // Nothing is recomputed here because the selection does not change.
    pick (rootCombo(), "C"); // same root again: the box reports no change
    pick (scaleCombo(), "Minor");

    // The scale pick rebuilds the mask as C minor, which drops the hand-added C#.
    EXPECT_EQ (keyboard.currentMask(), 1453);
}

TEST_F (NoteSetKeyboardTest, CustomIsShownOnlyFromStateAndCountsAsMajor)
{
    // With the last argument true, the scale box shows Custom whatever scale index is given, and
    // the mask 0b1001 is kept as given.
    keyboard.setState (0, 0, 0b1001, true);

    EXPECT_EQ (scaleCombo().getText(), "Custom");
    EXPECT_EQ (keyboard.selectedScaleIndex(), 10);
    EXPECT_EQ (keyboard.currentMask(), 0b1001);
    // Item id 1000 is disabled in the scale box.
    EXPECT_FALSE (scaleCombo().isItemEnabled (1000));

    reportedMasks.clear();
    pick (rootCombo(), "D");

    // A root pick while Custom is shown computes D major (2774), so Custom counts as Major, while
    // the reported scale index stays 10.
    EXPECT_EQ (keyboard.currentMask(), 2774);
    EXPECT_EQ (reportedMasks, std::vector<int> { 2774 });
    EXPECT_EQ (reportedRootScale, (std::vector<std::pair<int, int>> { { 2, 10 } }));

    pick (scaleCombo(), "Minor");
    EXPECT_EQ (scaleCombo().getText(), "Minor");
    // Picking a real scale leaves Custom; D minor is 1453 rotated up two.
    EXPECT_EQ (keyboard.currentMask(), rotateMaskToRoot (1453, 2));
}

TEST_F (NoteSetKeyboardTest, SetStateShowsAStoredStateWithoutRunningTheComboHandler)
{
    // Root 1 (C#), scale 4 (Major Pent); the mask 661 is kept as given and not recomputed from the
    // root.
    keyboard.setState (1, 4, 661, false);

    EXPECT_EQ (keyboard.currentMask(), 661);
    // The mask is reported, but the root/scale callback stays silent: setState fills the boxes
    // without running their change handler.
    EXPECT_EQ (reportedMasks, std::vector<int> { 661 });
    EXPECT_TRUE (reportedRootScale.empty());
    EXPECT_EQ (rootCombo().getText(), "C#");
    EXPECT_EQ (scaleCombo().getText(), "Major Pent");
    EXPECT_EQ (keyboard.selectedRootIndex(), 1);
    EXPECT_EQ (keyboard.selectedScaleIndex(), 4);
}

TEST_F (NoteSetKeyboardTest, SetStateMasksAreCutToTwelveBitsAndNeverEmpty)
{
    // Pairs of (given, shown). Bits above 11 are dropped, and a mask left empty becomes bit 0
    // alone: 0x1000 has only bit 12 and so ends as 1, while -1 keeps all twelve low bits.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 0x1000, 1 }, { 0x1fff, 0xfff }, { -1, 0xfff }, { 661, 661 } };

    for (const auto& [given, shown] : cases)
    {
        SCOPED_TRACE (given);
        reportedMasks.clear();
        keyboard.setState (0, 0, given, false);

        EXPECT_EQ (keyboard.currentMask(), shown);
        // Each setState reports exactly once.
        EXPECT_EQ (reportedMasks, std::vector<int> { shown });
    }
}

TEST_F (NoteSetKeyboardTest, OutOfRangeIndicesLeaveNoSelectionAndComputeAsCMajor)
{
    // Root 12 and scale 11 are each one past the last valid index of their box.
    keyboard.setState (12, 11, 5, false);

    EXPECT_EQ (keyboard.selectedRootIndex(), -1);
    EXPECT_EQ (keyboard.selectedScaleIndex(), -1);
    // With nothing selected, the computation falls back to root C and scale Major.
    EXPECT_EQ (keyboard.scaleToPitchClassMask(), cMajor);

    // Applying this sets the C major mask but reports no root/scale pair.
    keyboard.applyRootAndScale();
    EXPECT_EQ (keyboard.currentMask(), cMajor);
    EXPECT_TRUE (reportedRootScale.empty());
}

TEST_F (NoteSetKeyboardTest, PatternMarkersFollowTheStepsFromTheRoot)
{
    struct Case
    {
        const char* root;
        std::vector<int> steps;
        std::set<int> marked;
    };

    // Steps are semitones from the root, reduced modulo 12, and -99 is skipped. From C, -3 marks A
    // (9), -13 marks B (11) and 25 marks C# (1), the same key as step 1. From A# (10), step 2
    // wraps to C (0). Step 12 lands on 0, so the first case has three marks.
    const Case cases[] = {
        { "C", { 0, 4, 7, 12 }, { 0, 4, 7 } },
        { "D", { 0, 4, 7, 12 }, { 2, 6, 9 } },
        { "C", { -99 }, {} },
        { "C", { -3 }, { 9 } },
        { "C", { -99, 1, -13, 25 }, { 1, 11 } },
        { "A#", { 0, 2 }, { 10, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.root);
        // The root is picked before the steps are set; it decides where step 0 falls.
        pick (rootCombo(), c.root);
        keyboard.setPatternSteps (c.steps);

        EXPECT_EQ (markedPitchClasses(), c.marked);
    }
}

TEST_F (NoteSetKeyboardTest, MarkersMoveWhenTheRootChanges)
{
    keyboard.setPatternSteps ({ 0, 7 });
    ASSERT_EQ (markedPitchClasses(), (std::set<int> { 0, 7 }));

    // From E (4), steps 0 and 7 move to 4 and 11 without setting the steps again.
    pick (rootCombo(), "E");

    EXPECT_EQ (markedPitchClasses(), (std::set<int> { 4, 11 }));
}

TEST_F (NoteSetKeyboardTest, ComboBoxesSitAtTheTopRight)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> root;
        juce::Rectangle<int> scale;
    };

    // At 252 the scale box takes the last 72 pixels and the root box sits 10 pixels left of it
    // (98..170). Narrower widths first push the pair left until the root box reaches x 0 (at 154).
    // Then the scale box shrinks (18 wide at 100), and then the root box shrinks (50 at 50),
    // leaving the scale box 0 wide.
    const Case cases[] = {
        { 252, { 98, 0, 72, 22 }, { 180, 0, 72, 22 } },
        { 154, { 0, 0, 72, 22 }, { 82, 0, 72, 22 } },
        { 100, { 0, 0, 72, 22 }, { 82, 0, 18, 22 } },
        { 50, { 0, 0, 50, 22 }, { 50, 0, 0, 22 } },
    };

    for (const auto& c : cases)
    {
        keyboard.setSize (c.width, height);
        EXPECT_EQ (rootCombo().getBounds(), c.root) << c.width;
        EXPECT_EQ (scaleCombo().getBounds(), c.scale) << c.width;
    }
}

TEST_F (NoteSetKeyboardTest, AccentColourTintsLitKeysAndComboBoxesOnly)
{
    const auto accent = juce::Colour (0xffd0306a);
    // (5, 70) is on C, left of C#'s start at 25.92; (66, 35) is inside D# (61.92..82.08) and above
    // its lower edge at 66.92; (100, 11) is just inside the root box, which starts at x 98.
    const auto litWhitePixel = juce::Point<int> (5, 70);    // C, below C#, above its name
    const auto darkBlackPixel = juce::Point<int> (66, 35);  // D#, dark in C major
    const auto rootComboPixel = juce::Point<int> (100, 11); // body of the root box, left of its text

    keyboard.setUiColour (accent);
    const auto image = renderComponent (keyboard);

    // A lit white key is the accent brightened by 0.35; an unlit black key keeps its near-black
    // fill; the root box body is the accent darkened by 0.65.
    EXPECT_TRUE (coloursClose (image.getPixelAt (litWhitePixel.x, litWhitePixel.y), accent.brighter (0.35f)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (darkBlackPixel.x, darkBlackPixel.y),
                               juce::Colour (0xff000000).brighter (0.08f)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (rootComboPixel.x, rootComboPixel.y), accent.darker (0.65f)));

    for (auto* box : { &rootCombo(), &scaleCombo() })
    {
        // Text and outline take the accent exactly.
        EXPECT_EQ (box->findColour (juce::ComboBox::textColourId), accent);
        EXPECT_EQ (box->findColour (juce::ComboBox::outlineColourId), accent);
    }
}

TEST_F (NoteSetKeyboardTest, RendersToPng)
{
    // Writes reference images; only the files' existence is checked.
    EXPECT_TRUE (writeComponentPng (keyboard, "NoteSetKeyboard-default.png").existsAsFile());

    // D minor (root 2, scale 1, mask 1453 rotated up two), with markers for a pattern that
    // includes a rest, in another accent colour.
    keyboard.setState (2, 1, rotateMaskToRoot (1453, 2), false);
    keyboard.setPatternSteps ({ 0, 3, 7, 10, -99 });
    keyboard.setUiColour (juce::Colour (0xffff69b4));
    EXPECT_TRUE (writeComponentPng (keyboard, "NoteSetKeyboard-d-minor-markers.png").existsAsFile());

    // A Custom state with a hand-made mask.
    keyboard.setState (0, 0, 0b100100100101, true);
    EXPECT_TRUE (writeComponentPng (keyboard, "NoteSetKeyboard-custom.png").existsAsFile());
}
