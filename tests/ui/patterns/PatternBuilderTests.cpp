/*
 * Drives PatternBuilderComponent through synthetic mouse presses, drags and wheel moves, and
 * through its public methods, then checks the step list, the displayed steps, the change and
 * toggle callbacks, the undo history, the long-press timer and rendered pixels. The fixture sizes
 * the builder to 696 by 180 and turns values and columns into click points from that layout. Those
 * points depend on scrollOffset, which the tests must set by hand after any wheel move, because
 * the fixture cannot read the builder's scroll. Tests expect onPatternChanged to count only mouse
 * edits. setPattern, appendRest, MIDI entry and undo never raise it.
 */
#include "ui/patterns/PatternBuilderComponent.h"

#include "ui/ChildControls.h"
#include "ui/ComponentSnapshot.h"
#include "ui/SyntheticMouse.h"

#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Steps = std::vector<int>;
// Step value the tests expect getPattern to report for a rest; it is compared directly against the
// builder's own steps.
constexpr int rest = -99;

/** The builder at its size in the pattern browser, with the layout that size gives: grid at x 54,
    622 wide, 25 rows of 6.56 px from y 8, 16 columns of 38.875 px, scroll bar at x 679. */
class PatternBuilderTest : public ::testing::Test
{
protected:
    // Left edge of the note grid; columns count rightwards from here.
    static constexpr float gridX = 54.0f;
    // 622 px of grid split into 16 columns: 622 / 16 = 38.875.
    static constexpr float columnWidth = 38.875f;
    // 164 px of inner height split into 25 rows: 164 / 25 = 6.56.
    static constexpr float rowHeight = 6.56f;
    static constexpr float innerHeight = 164.0f;
    // Halfway across the scroll bar, 4.5 px right of its left edge at 679.
    static constexpr float scrollBarCentreX = 683.5f;

    PatternBuilderTest()
    {
        // Every geometry constant above holds only at this size.
        builder.setSize (696, 180);
        // Counts each onPatternChanged call, so tests can tell mouse edits from programmatic ones.
        builder.onPatternChanged = [this] { ++changes; };
        // Records every reported toggle state in order.
        builder.onMidiEntryToggled = [this] (bool on) { toggles.push_back (on); };
    }

    float rowCentreY (int value) const
    {
        // Row index from the top of the grid. With the default offset 12, value 12 is row 0 and
        // value 0 is row 12. After one wheel notch up (offset 10), value 14 is row 0.
        const auto row = 24 - scrollOffset - value;
        // Grid rows start at y 8. Value 0 at offset 12 gives 8 + 12.5 * 6.56 = 90.0.
        return 8.0f + ((float) row + 0.5f) * rowHeight;
    }

    // Column 0 centres at 54 + 0.5 * 38.875 = 73.4375.
    static float columnCentreX (int column) { return gridX + ((float) column + 0.5f) * columnWidth; }

    /** On the dot of a note shown in a column. */
    juce::Point<float> dot (int column, int value) const { return { columnCentreX (column), rowCentreY (value) }; }

    /** On the dot of a rest, in the bottom row. */
    static juce::Point<float> restDot (int column)
    {
        // Bottom row centre, 8 + 164 - 3.28 = 168.72, whatever the scroll offset.
        return { columnCentreX (column), 8.0f + innerHeight - rowHeight / 2.0f };
    }

    /** In a column's row for a value, but 12 px right of the dot's centre, off its 16 px square. */
    juce::Point<float> beside (int column, int value) const { return dot (column, value).translated (12.0f, 0.0f); }

    /** In the key strip, in the row of a value. */
    juce::Point<float> key (int value) const { return { 20.0f, rowCentreY (value) }; }

    /** The highest visible value, found the way a user would: a click on the top key appends it. */
    int topVisibleValue()
    {
        // Keeps the pattern so the probe can be checked as leaving no trace.
        const auto before = builder.getPattern();
        // x 20 is in the key strip and y 9 is inside row 0 (y 8 to 14.56), so this appends the top
        // visible value. It also adds one to changes.
        mouse.click ({ 20.0f, 9.0f });
        const auto value = builder.getPattern().back();
        // Undo removes the probe step again, so callers see the pattern unchanged.
        builder.undoStep();
        EXPECT_EQ (builder.getPattern(), before);
        return value;
    }

    juce::Button& midiEntryButton()
    {
        // The button is found by its name among the builder's children.
        auto* button = findChild<juce::DrawableButton> (builder, [] (juce::DrawableButton& b)
                                                        { return b.getName() == "MIDI Entry"; });
        EXPECT_NE (button, nullptr);
        return *button;
    }

    // Runs the long-press handler at once, without waiting out the timer. It goes through the
    // juce::Timer base, where timerCallback is public.
    void fireLongPressTimer() { static_cast<juce::Timer&> (builder).timerCallback(); }

    PatternBuilderComponent builder;
    // Declared after builder, so the builder is built before the mouse binds to it.
    SyntheticMouse mouse { builder };
    // Must mirror the builder's scroll: 12 at start, and 2 less for each wheel notch up.
    int scrollOffset = 12;
    int changes = 0;
    std::vector<bool> toggles;
};

bool looksOrange (juce::Colour c)
{
    // Red above 200, green between 100 and 200, blue below 100. For example, (255, 150, 0) passes
    // and white fails.
    return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 200 && c.getBlue() < 100;
}
} // namespace

TEST_F (PatternBuilderTest, StartsEmptyShowingMinusTwelveToTwelve)
{
    EXPECT_TRUE (builder.getPattern().empty());
    EXPECT_TRUE (builder.getDisplaySteps().empty());
    // A fresh builder shows values -12 to 12, so the top key gives 12.
    EXPECT_EQ (topVisibleValue(), 12);
    // Bounds are in the builder's own coordinates.
    EXPECT_EQ (midiEntryButton().getBounds(), juce::Rectangle<int> (56, 10, 26, 26));
    EXPECT_FALSE (midiEntryButton().getToggleState());
    EXPECT_EQ (midiEntryButton().getTooltip(), "Enable or disable MIDI keyboard pattern entry");
}

TEST_F (PatternBuilderTest, KeyStripClicksAppendTheRowsValue)
{
    // Covers the top, middle and bottom visible rows plus values in between.
    const int values[] = { 12, 0, -12, 7, 1, -5 };

    for (auto value : values)
        mouse.click (key (value));

    EXPECT_EQ (builder.getPattern(), (Steps { 12, 0, -12, 7, 1, -5 }));
    // Each key click counts as one mouse edit.
    EXPECT_EQ (changes, 6);
}

TEST_F (PatternBuilderTest, AGridClickBeyondTheStepsAppendsAtTheNextIndex)
{
    // Column 10 is past the end of an empty pattern, so the note lands at index 0 rather than at
    // index 10.
    mouse.click (dot (10, 5));

    EXPECT_EQ (builder.getPattern(), Steps { 5 });
    EXPECT_EQ (changes, 1);

    // A later empty column again appends, now at index 1.
    mouse.click (dot (15, -3));
    EXPECT_EQ (builder.getPattern(), (Steps { 5, -3 }));
}

TEST_F (PatternBuilderTest, GesturesAppendRepitchRestRemoveAndUndo)
{
    struct Gesture
    {
        const char* what;
        juce::Point<float> where;
        Steps expected;
    };

    // Each gesture builds on the state left by the one before. A click beside a dot re-pitches
    // that column's step. A tap on a note dot turns it into a rest. A tap on a rest dot removes
    // the step.
    const Gesture gestures[] = {
        { "append 0 from the keys", key (0), { 0 } },
        { "append 7 in an empty column", dot (5, 7), { 0, 7 } },
        { "re-pitch step 1 to 4", beside (1, 4), { 0, 4 } },
        { "tap the note 0", dot (0, 0), { rest, 4 } },
        { "re-pitch the rest to -2", beside (0, -2), { -2, 4 } },
        { "tap the note -2", dot (0, -2), { rest, 4 } },
        { "tap the rest", restDot (0), { 4 } },
        { "append -7", dot (3, -7), { 4, -7 } },
    };

    // History starts with the empty pattern, so undo can be checked all the way back to it.
    std::vector<Steps> history { {} };

    for (const auto& gesture : gestures)
    {
        SCOPED_TRACE (gesture.what);
        mouse.click (gesture.where);
        EXPECT_EQ (builder.getPattern(), gesture.expected);
        history.push_back (gesture.expected);
    }

    // Each gesture, re-pitch and removal included, raised exactly one change.
    EXPECT_EQ (changes, (int) std::size (gestures));

    // Undo walks back through every state and then stops at the oldest.
    for (auto state = history.rbegin() + 1; state != history.rend(); ++state)
    {
        // Each undo restores the state before the matching gesture, newest first.
        builder.undoStep();
        EXPECT_EQ (builder.getPattern(), *state);
    }

    // One more undo at the oldest state leaves it empty rather than failing.
    builder.undoStep();
    EXPECT_TRUE (builder.getPattern().empty());
    EXPECT_EQ (changes, (int) std::size (gestures)) << "undo is not a mouse edit";
}

TEST_F (PatternBuilderTest, TappingARestRemovesItAndLaterStepsMoveLeft)
{
    // setPattern raises no change, so changes starts at 0 here.
    builder.setPattern ({ 0, rest, 5, 7 });

    // Removing the rest at index 1 shifts 5 and 7 down to indices 1 and 2.
    mouse.click (restDot (1));

    EXPECT_EQ (builder.getPattern(), (Steps { 0, 5, 7 }));
    EXPECT_EQ (changes, 1);
}

TEST_F (PatternBuilderTest, AFullPatternRefusesAppendsButStillEdits)
{
    // Sixteen steps fill every column.
    Steps full (16, 0);
    builder.setPattern (full);

    // All three ways of appending are refused once the pattern is full.
    mouse.click (key (3));
    builder.appendRest();
    builder.appendMidiEntryNote (64);
    EXPECT_EQ (builder.getPattern(), full);
    EXPECT_EQ (changes, 0);

    // With no snapshot from the refused appends, undo has nothing to restore and the pattern stays
    // full.
    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), full) << "refused appends leave no snapshot";

    // Column 15 holds the last step, so a click beside it re-pitches in place.
    mouse.click (beside (15, 9));
    full[15] = 9;
    EXPECT_EQ (builder.getPattern(), full);

    // Tapping the note in column 2 rests it. Only these two edits count as changes.
    mouse.click (dot (2, 0));
    full[2] = rest;
    EXPECT_EQ (builder.getPattern(), full);
    EXPECT_EQ (changes, 2);
}

TEST_F (PatternBuilderTest, ALongerPatternFromOutsideShowsSixteenAndRefusesAppends)
{
    // Twenty steps are more than the 16 columns can show.
    Steps twenty (20, 1);
    builder.setPattern (twenty);

    // An append is refused even though the first 16 steps were not appended here.
    mouse.click (key (3));
    EXPECT_EQ (builder.getPattern().size(), 20u);

    // Column 15 still edits step 15 of the longer pattern.
    mouse.click (beside (15, -4));
    twenty[15] = -4;
    EXPECT_EQ (builder.getPattern(), twenty);
}

TEST_F (PatternBuilderTest, HoldingANoteRemovesItAfterTheLongPressTime)
{
    builder.setPattern ({ 0, 4, 7 });

    // A press on a note dot starts the 550 ms long-press timer.
    mouse.down (dot (1, 4));
    EXPECT_TRUE (builder.isTimerRunning());
    EXPECT_EQ (builder.getTimerInterval(), 550);
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 4, 7 })) << "nothing changes at the press";

    // When the timer fires while the note is still held, it removes step 1.
    fireLongPressTimer();
    EXPECT_FALSE (builder.isTimerRunning());
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 7 }));
    EXPECT_EQ (changes, 1);

    // The release does not also rest or remove a step.
    mouse.up (dot (1, 4));
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 7 })) << "the release after a long press changes nothing";
    EXPECT_EQ (changes, 1);

    // The long-press removal left a snapshot, so undo brings the note back.
    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 4, 7 }));
}

TEST_F (PatternBuilderTest, TheRealTimerRemovesAHeldNoteBeforeTheRelease)
{
    builder.setPattern ({ 0, 4, 7 });
    mouse.down (dot (2, 7));

    // Gives the real timer up to 5000 ms, so a broken timer fails the test rather than hanging it.
    const Deadline deadline (5000);

    // The loop ends as soon as the removal raises a change, without waiting out the deadline.
    while (changes == 0 && ! deadline.hasPassed())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (builder.getPattern(), (Steps { 0, 4 }));
    mouse.up (dot (2, 7));
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 4 }));
    EXPECT_EQ (changes, 1);
}

TEST_F (PatternBuilderTest, AHeldRestIsRemovedOnlyAtTheRelease)
{
    builder.setPattern ({ rest, 4 });

    // Pressing a rest and firing the timer changes nothing. A rest is only removed by a tap.
    mouse.down (restDot (0));
    fireLongPressTimer();
    EXPECT_EQ (builder.getPattern(), (Steps { rest, 4 }));
    EXPECT_EQ (changes, 0);

    // The release counts as the tap and removes the rest.
    mouse.up (restDot (0));
    EXPECT_EQ (builder.getPattern(), Steps { 4 });
    EXPECT_EQ (changes, 1);
}

TEST_F (PatternBuilderTest, MovingMoreThanEightPixelsCancelsThePress)
{
    struct Case
    {
        juce::Point<float> moveBy;
        Steps expected;
    };

    // The cut-off is distance, not each axis: 6 by 6 is sqrt 72, about 8.49, and cancels. Movement
    // of exactly 8 still counts as a tap.
    const Case cases[] = {
        { { 9.0f, 0.0f }, { 0, 4 } },     // cancelled: nothing changes
        { { 6.0f, 6.0f }, { 0, 4 } },     // 8.49 px away: cancelled
        { { 5.0f, 6.0f }, { 0, rest } },  // 7.81 px away: still a tap
        { { 0.0f, -8.0f }, { 0, rest } }, // exactly 8 px: still a tap
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moveBy.toString());
        builder.setPattern ({ 0, 4 });
        changes = 0;

        const auto start = dot (1, 4);
        mouse.down (start);
        mouse.drag (start + c.moveBy);
        // Read before the release: a cancelled press has stopped its timer.
        const auto cancelled = ! builder.isTimerRunning();
        mouse.up (start + c.moveBy);

        EXPECT_EQ (builder.getPattern(), c.expected);
        // Every case either cancels with no change or taps 4 into a rest with one change.
        const auto unchanged = c.expected == Steps { 0, 4 };
        EXPECT_EQ (changes, unchanged ? 0 : 1);
        EXPECT_EQ (cancelled, unchanged);
    }
}

TEST_F (PatternBuilderTest, WheelMovesTwoRowsAndStaysInRange)
{
    struct Case
    {
        std::vector<float> notches;
        int topValue;
    };

    // Each notch moves the top value by 2, in the direction of its sign. Even -0.01 is a full
    // notch down, and 0 does not move. Seven notches up would give 26 but stop at 24, and seven
    // down stop at 0. Seven up and then one down give 22, so the clamp stores no overshoot.
    const Case cases[] = {
        { {}, 12 },
        { { 1.0f }, 14 },
        { { -0.01f }, 10 },
        { { 0.0f }, 12 },
        { { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, 24 },
        { { -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f, -5.0f }, 0 },
        { { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f }, 22 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.topValue);
        // A fresh builder per case, so every case starts from top value 12.
        PatternBuilderComponent fresh;
        fresh.setSize (696, 180);
        SyntheticMouse wheelMouse (fresh);

        for (auto notch : c.notches)
            wheelMouse.wheel (notch);

        // Click in the top key row and read back what it appends.
        wheelMouse.click ({ 20.0f, 9.0f });
        ASSERT_EQ (fresh.getPattern().size(), 1u);
        EXPECT_EQ (fresh.getPattern()[0], c.topValue);
    }
}

TEST_F (PatternBuilderTest, ClicksFollowTheScrolledRows)
{
    // One notch up makes the top value 14, so the fixture offset becomes 10 to match.
    mouse.wheel (1.0f);
    scrollOffset = 10;

    mouse.click (key (14));
    // At offset 10, value -10 falls in row 24, the bottom row.
    mouse.click (dot (1, -10));
    mouse.click (key (0));

    EXPECT_EQ (builder.getPattern(), (Steps { 14, -10, 0 }));
}

TEST_F (PatternBuilderTest, ScrollBarPressesAndDragsMoveTheView)
{
    struct Case
    {
        const char* what;
        float pressY;
        float dragY;
        int topValue;
    };

    // Track from y 12, 156 high; thumb 79.6 high, at y 50.2 at the start.
    const Case cases[] = {
        { "press the track above the thumb", 20.0f, -1.0f, 24 },
        { "press the track below the thumb", 170.0f, -1.0f, 0 },
        { "press the track above the thumb, drag to three quarters", 20.0f, 51.8f + 76.41f * 0.75f, 6 },
        { "grab the thumb without moving", 90.0f, 90.0f, 12 },
        { "drag the thumb to the top", 90.0f, 0.0f, 24 },
        { "drag the thumb to the bottom", 90.0f, 200.0f, 0 },
        { "drag the thumb a quarter of its travel down", 60.0f, 60.0f + 76.41f / 4.0f, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PatternBuilderComponent fresh;
        fresh.setSize (696, 180);
        int freshChanges = 0;
        fresh.onPatternChanged = [&freshChanges] { ++freshChanges; };
        SyntheticMouse scrollMouse (fresh);

        scrollMouse.down ({ scrollBarCentreX, c.pressY });

        // Cases with a negative dragY are released where they were pressed.
        if (c.dragY >= 0.0f)
            scrollMouse.drag ({ scrollBarCentreX, c.dragY });

        scrollMouse.up ({ scrollBarCentreX, c.dragY >= 0.0f ? c.dragY : c.pressY });

        // Scrolling leaves the steps alone and raises no change.
        EXPECT_TRUE (fresh.getPattern().empty());
        EXPECT_EQ (freshChanges, 0);

        scrollMouse.click ({ 20.0f, 9.0f });
        ASSERT_EQ (fresh.getPattern().size(), 1u);
        EXPECT_EQ (fresh.getPattern()[0], c.topValue);
    }
}

TEST_F (PatternBuilderTest, DraggingFromTheScrollBarNeverEditsSteps)
{
    builder.setPattern ({ 0 });

    // The press starts on the scroll bar thumb.
    mouse.down ({ scrollBarCentreX, 90.0f });
    // After a scroll-bar press, the drag stays a scroll even over a note dot, so the note is
    // neither rested nor long-pressed.
    mouse.drag (dot (0, 0));
    mouse.up (dot (0, 0));

    EXPECT_EQ (builder.getPattern(), Steps { 0 });
    EXPECT_EQ (changes, 0);
}

TEST_F (PatternBuilderTest, MarginsAndGapsDoNothing)
{
    // Each point lies outside the key strip, grid and scroll bar at this size.
    const juce::Point<float> places[] = {
        { 4.0f, 90.0f },    // left margin
        { 48.0f, 90.0f },   // between keys and grid
        { 677.0f, 90.0f },  // between grid and scroll bar
        { 300.0f, 4.0f },   // top margin
        { 300.0f, 175.0f }, // bottom margin
        { 692.0f, 90.0f },  // right margin
    };

    for (const auto& p : places)
        mouse.click (p);

    EXPECT_TRUE (builder.getPattern().empty());
    EXPECT_EQ (changes, 0);
}

TEST_F (PatternBuilderTest, AZeroSizedBuilderIgnoresEveryPress)
{
    PatternBuilderComponent tiny;
    // At 16 by 16 there is no room for keys or grid, so every press on a 3 px lattice should be
    // ignored.
    tiny.setSize (16, 16);
    SyntheticMouse tinyMouse (tiny);

    for (float x = 0.0f; x < 16.0f; x += 3.0f)
        for (float y = 0.0f; y < 16.0f; y += 3.0f)
            tinyMouse.click ({ x, y });

    EXPECT_TRUE (tiny.getPattern().empty());
}

TEST_F (PatternBuilderTest, MidiEntryKeepsTheShapeFromTheFirstNote)
{
    // The first played note sets the root: 64 becomes step 0 and 67 becomes 67 - 64 = 3. The
    // display shows the note minus 60, 4 and 7. Neither call raises a change.
    builder.appendMidiEntryNote (64);
    builder.appendMidiEntryNote (67);

    EXPECT_EQ (builder.getPattern(), (Steps { 0, 3 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 4, 7 }));
    EXPECT_EQ (changes, 0);

    // The dots are where the played notes are: tapping the one at 7 rests step 1.
    mouse.click (dot (1, 7));
    EXPECT_EQ (builder.getPattern(), (Steps { 0, rest }));
    // After a mouse edit the display shows the pattern itself.
    EXPECT_EQ (builder.getDisplaySteps(), builder.getPattern());

    builder.undoStep();
    // Undo also brings back the MIDI-entry display.
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 4, 7 }));
}

TEST_F (PatternBuilderTest, AMouseEditEndsTheMidiEntryDisplayAndTheRoot)
{
    builder.appendMidiEntryNote (64);
    builder.appendMidiEntryNote (67);

    // Re-pitching step 0 to 2 keeps step 1 as 3 and drops the played-note display.
    mouse.click (beside (0, 2));
    EXPECT_EQ (builder.getPattern(), (Steps { 2, 3 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 2, 3 }));

    // The next played note is a new root.
    builder.appendMidiEntryNote (50);
    EXPECT_EQ (builder.getPattern(), (Steps { 2, 3, 0 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 2, 3, -10 }));
}

TEST_F (PatternBuilderTest, DrawnStepsCarryOverIntoMidiEntry)
{
    mouse.click (key (0));
    mouse.click (key (7));
    // The first played note after drawn steps becomes the root: 62 gives step 0, shown as 2.
    builder.appendMidiEntryNote (62);

    EXPECT_EQ (builder.getPattern(), (Steps { 0, 7, 0 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 0, 7, 2 }));

    builder.appendRest();
    // The root is still 62, so 69 gives 7, shown as 9.
    builder.appendMidiEntryNote (69);
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 7, 0, rest, 7 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 0, 7, 2, rest, 9 }));

    // The three undos remove 69, the rest and 62. The display falls back to the drawn steps.
    builder.undoStep();
    builder.undoStep();
    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 7 }));
    EXPECT_EQ (builder.getDisplaySteps(), (Steps { 0, 7 }));
}

TEST_F (PatternBuilderTest, SkipAppendsARest)
{
    mouse.click (key (5));
    // appendRest raises no change but is undoable, one rest at a time.
    builder.appendRest();
    builder.appendRest();

    EXPECT_EQ (builder.getPattern(), (Steps { 5, rest, rest }));
    EXPECT_EQ (changes, 1) << "Skip is not a mouse edit";

    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), (Steps { 5, rest }));
}

TEST_F (PatternBuilderTest, UndoKeepsTheNewestSixtyFourSnapshots)
{
    builder.setPattern ({ 0 });
    std::vector<Steps> states { { 0 } };

    // 65 re-pitches of step 0. edit % 25 - 12 keeps every value inside the visible -12 to 12. For
    // example, edit 1 gives -11 and edit 25 gives -12.
    for (int edit = 1; edit <= 65; ++edit)
    {
        const auto value = edit % 25 - 12;
        mouse.click (beside (0, value));
        states.push_back ({ value });
        ASSERT_EQ (builder.getPattern(), states.back());
    }

    // Each of 64 undos steps back one state, reaching states[1].
    for (int undo = 1; undo <= 64; ++undo)
    {
        builder.undoStep();
        ASSERT_EQ (builder.getPattern(), states[(size_t) (65 - undo)]) << undo;
    }

    // The first snapshot, states[0], was pushed out once 65 were taken, so this undo changes
    // nothing.
    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), states[1]) << "the oldest snapshot was dropped";
}

TEST_F (PatternBuilderTest, SetPatternForgetsHistoryAndNewPatternKeepsIt)
{
    builder.setPattern ({ 1, 2 });
    mouse.click (key (3));
    // setPattern clears the history, so the following undo leaves 4, 5.
    builder.setPattern ({ 4, 5 });
    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), (Steps { 4, 5 }));

    mouse.click (key (6));
    // newPattern keeps a snapshot, so undo after it returns 4, 5 and not 4, 5, 6.
    builder.newPattern();
    EXPECT_TRUE (builder.getPattern().empty());

    builder.undoStep();
    EXPECT_EQ (builder.getPattern(), (Steps { 4, 5 }));
    // Only the two key clicks raised changes.
    EXPECT_EQ (changes, 2);
}

TEST_F (PatternBuilderTest, SetPatternAndNewPatternEndMidiEntry)
{
    builder.appendMidiEntryNote (70);
    // setPattern replaces the pattern made by played note 70 and clears the root, so 60 becomes
    // step 0.
    builder.setPattern ({ 0, 12 });
    builder.appendMidiEntryNote (60);
    EXPECT_EQ (builder.getPattern(), (Steps { 0, 12, 0 }));

    builder.newPattern();
    // After newPattern, 72 is a fresh root: step 0, shown as 72 - 60 = 12.
    builder.appendMidiEntryNote (72);
    EXPECT_EQ (builder.getPattern(), Steps { 0 });
    EXPECT_EQ (builder.getDisplaySteps(), Steps { 12 });
}

TEST_F (PatternBuilderTest, MidiEntryToggleReportsClicksButNotSetMidiEntryOff)
{
    auto& button = midiEntryButton();

    // Each click flips the toggle and reports the new state.
    clickButton (button);
    EXPECT_TRUE (button.getToggleState());
    clickButton (button);
    clickButton (button);

    EXPECT_EQ (toggles, (std::vector<bool> { true, false, true }));

    // Turning it off from code unticks the button without a report.
    builder.setMidiEntryOff();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (toggles.size(), 3u);
}

TEST_F (PatternBuilderTest, OutOfRangeStepsShowAsArrowsInTheEdgeRows)
{
    // 20 and -20 lie outside the visible -12 to 12, and step 3 is a rest.
    builder.setPattern ({ 0, 20, -20, rest });
    const auto image = renderComponent (builder);

    // The arrow for 20 sits in the top row and the arrow for -20 in the bottom row. They are
    // sampled 2 px in from those row centres, and the rest dot is sampled at its centre, all
    // orange. A plain note at 0 is not orange.
    EXPECT_TRUE (looksOrange (image.getPixelAt ((int) columnCentreX (1), (int) rowCentreY (12) + 2)));
    EXPECT_TRUE (looksOrange (image.getPixelAt ((int) columnCentreX (2), (int) rowCentreY (-12) - 2)));
    EXPECT_TRUE (looksOrange (image.getPixelAt ((int) restDot (3).x, (int) restDot (3).y)));
    EXPECT_FALSE (looksOrange (image.getPixelAt ((int) columnCentreX (0), (int) rowCentreY (0))));

    // Scrolled so that 20 is the top row, step 1 becomes a plain dot.
    for (int notch = 0; notch < 4; ++notch)
        mouse.wheel (1.0f);

    const auto scrolled = renderComponent (builder);
    // Set after rendering, since it only moves the sample point. Row 0 now shows 20.
    scrollOffset = 4;
    const auto dotPixel = scrolled.getPixelAt ((int) columnCentreX (1), (int) rowCentreY (20));
    EXPECT_FALSE (looksOrange (dotPixel));
    // Now in range, step 1 is drawn as a bright dot rather than an arrow.
    EXPECT_GT (dotPixel.getBrightness(), 0.7f);
}

TEST_F (PatternBuilderTest, RendersToPng)
{
    // Only checks that each image file was written.
    EXPECT_TRUE (writeComponentPng (builder, "PatternBuilder-empty.png").existsAsFile());

    // 30 and -20 lie out of range, so the image also shows the edge arrows.
    builder.setPattern ({ 0, 4, 7, 12, rest, -5, 30, -20, 2 });
    EXPECT_TRUE (writeComponentPng (builder, "PatternBuilder-pattern.png").existsAsFile());

    // MIDI entry on, two played notes, a rest and one notch of scroll give the third image.
    clickButton (midiEntryButton());
    builder.appendMidiEntryNote (64);
    builder.appendMidiEntryNote (67);
    builder.appendRest();
    mouse.wheel (1.0f);
    EXPECT_TRUE (writeComponentPng (builder, "PatternBuilder-midi-entry-scrolled.png").existsAsFile());
}
