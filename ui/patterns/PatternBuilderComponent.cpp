/*
 * Edits a pattern of up to 16 steps on a grid of 25 rows, where each step is a semitone offset
 * from the root (0) or the rest marker. Two parallel vectors hold the pattern: steps holds the
 * offsets, and entryNotes holds what MIDI entry played as note minus 60; entryNotes is drawn
 * instead of steps only while it is valid and as long as steps, and any mouse edit drops it. Every
 * edit first pushes a snapshot of all four pattern fields, up to 64 of them. Mouse edits call
 * onPatternChanged; setPattern, newPattern, appendRest, appendMidiEntryNote and undoStep only
 * repaint, so their caller has to react itself. A press on a dot is decided later: the timer turns
 * it into a long press, a drag cancels it, and a release makes it a tap. scrollOffset (0 to 24)
 * picks which 25 of the values from -24 to +24 are visible.
 */
#include "ui/patterns/PatternBuilderComponent.h"

#include <cmath>

namespace
{
// Rest marker in both steps and entryNotes; it lies outside the scrollable range, so it never
// collides with a note value.
constexpr int restStep = -99;
constexpr int maxSteps = 16;
constexpr int visibleRows = 25;
// With 25 visible rows, offset 0 shows the values +24 down to 0 and offset 24 shows 0 down to -24,
// so the grid reaches 49 values in all.
constexpr int maxScrollOffset = 24;
constexpr size_t maxUndoSnapshots = 64;
constexpr int longPressMs = 550;
// Half the side of the square hit box around each dot, so the box is 16 px across.
constexpr float dotHitHalfSize = 8.0f;
constexpr float pressCancelDistance = 8.0f;

const juce::Colour white (0xffffffff);
const juce::Colour black (0xff000000);
const juce::Colour orange (0xffffa500);

// The builder keeps its own fixed accent; it does not follow the user's accent colour.
const juce::Colour builderAccent (0xff20b2aa);

/** A piano-keyboard glyph in black on a white rounded square; the colours are swapped for the
    hover and on states. */
const char* const midiEntryIcon =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 960 960" width="960" height="960">
  <rect x="0" y="0" width="960" height="960" rx="120" ry="120" fill="#ffffff"/>
  <rect x="190" y="230" width="580" height="500" rx="40" ry="40" fill="none" stroke="#000000" stroke-width="44"/>
  <rect x="372" y="252" width="24" height="456" fill="#000000"/>
  <rect x="564" y="252" width="24" height="456" fill="#000000"/>
  <rect x="334" y="252" width="100" height="280" fill="#000000"/>
  <rect x="526" y="252" width="100" height="280" fill="#000000"/>
</svg>)svg";

// Rows are shaded as if pitch class 0 were a C, so the root row always lines up with a white key.
bool isBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

int nearestHalfToEven (float value)
{
    // Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return (int) std::nearbyint (value);
}
} // namespace

PatternBuilderComponent::PatternBuilderComponent()
{
    midiEntryIconSvg = midiEntryIcon;

    // If the SVG fails to parse, all three icons stay null and the button is left without images.
    if (auto svg = juce::parseXML (midiEntryIconSvg))
    {
        iconNormal = juce::Drawable::createFromSVG (*svg);

        if (iconNormal != nullptr)
        {
            iconOver = iconNormal->createCopy();
            iconOver->replaceColour (white, builderAccent);

            iconOn = iconNormal->createCopy();
            iconOn->replaceColour (white, builderAccent);
            iconOn->replaceColour (black, white);
        }
    }

    // The hover icon also serves for the pressed state, and the on icon serves both for on and for
    // hovering while on.
    midiEntryButton.setImages (iconNormal.get(), iconOver.get(), iconOver.get(), nullptr, iconOn.get(), iconOn.get(),
                               nullptr, nullptr);
    midiEntryButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    midiEntryButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    midiEntryButton.setTooltip ("Enable or disable MIDI keyboard pattern entry");
    midiEntryButton.setClickingTogglesState (true);
    addAndMakeVisible (midiEntryButton);

    midiEntryButton.onClick = [this]
    {
        // The state has already been toggled by the click when this runs, so the new state is what
        // gets reported.
        if (onMidiEntryToggled)
            onMidiEntryToggled (midiEntryButton.getToggleState());
    };
}

PatternBuilderComponent::~PatternBuilderComponent()
{
    stopTimer();
}

//==============================================================================
void PatternBuilderComponent::setPattern (std::vector<int> newSteps)
{
    // Replacing the pattern also empties the undo history and resets the root, so the next MIDI
    // note starts a new root.
    steps = std::move (newSteps);
    entryNotes.clear();
    undoHistory.clear();
    rootNote = -1;
    entryNotesValid = false;
    repaint();
}

void PatternBuilderComponent::newPattern()
{
    // Nothing is snapshotted and the undo history is kept, so Undo restores the state from before
    // the last edit, not the cleared steps.
    steps.clear();
    entryNotes.clear();
    rootNote = -1;
    entryNotesValid = false;
    repaint();
}

const std::vector<int>& PatternBuilderComponent::getDisplaySteps() const noexcept
{
    // The size check keeps the display from mixing entry notes with drawn steps when the two
    // lengths differ.
    if (entryNotesValid && entryNotes.size() == steps.size())
        return entryNotes;

    return steps;
}

void PatternBuilderComponent::pushUndoSnapshot()
{
    undoHistory.push_back ({ steps, entryNotes, rootNote, entryNotesValid });

    // Only the 64 newest snapshots are kept; the oldest is dropped first.
    if (undoHistory.size() > maxUndoSnapshots)
        undoHistory.erase (undoHistory.begin());
}

void PatternBuilderComponent::undoStep()
{
    if (undoHistory.empty())
        return;

    auto snapshot = std::move (undoHistory.back());
    undoHistory.pop_back();

    steps = std::move (snapshot.steps);
    entryNotes = std::move (snapshot.entryNotes);
    rootNote = snapshot.rootNote;
    entryNotesValid = snapshot.entryNotesValid;
    repaint();
}

void PatternBuilderComponent::appendRest()
{
    if (steps.size() >= (size_t) maxSteps)
        return;

    pushUndoSnapshot();
    steps.push_back (restStep);

    // The rest is mirrored into entryNotes only while it is valid, which keeps both vectors the
    // same length.
    if (entryNotesValid && entryNotes.size() < (size_t) maxSteps)
        entryNotes.push_back (restStep);

    repaint();
}

void PatternBuilderComponent::appendMidiEntryNote (int midiNote)
{
    if (steps.size() >= (size_t) maxSteps)
        return;

    pushUndoSnapshot();

    // The first played note becomes the root, so the pattern keeps the shape of what was played.
    if (rootNote < 0)
        rootNote = midiNote;

    // Steps drawn before entry started carry over unchanged.
    if (! entryNotesValid)
    {
        entryNotes = steps;
        entryNotesValid = true;
    }

    // Steps are stored relative to the first played note, while entryNotes are stored relative to
    // note 60. With 62 played first and then 65, steps gets 0 and 3 and entryNotes gets 2 and 5,
    // so the dots show the notes as played.
    steps.push_back (midiNote - rootNote);
    entryNotes.push_back (midiNote - 60);
    entryNotesValid = true;
    repaint();
}

void PatternBuilderComponent::setMidiEntryOff()
{
    // dontSendNotification keeps onMidiEntryToggled from being called for this.
    midiEntryButton.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void PatternBuilderComponent::notifyPatternChanged()
{
    repaint();

    if (onPatternChanged)
        onPatternChanged();
}

void PatternBuilderComponent::clearEntryNotes()
{
    entryNotes.clear();
    rootNote = -1;
    // After any mouse edit the MIDI view and its root are gone, and the next played note becomes a
    // new root.
    entryNotesValid = false;
}

void PatternBuilderComponent::removeStep (int index)
{
    // Out-of-range indexes, including the -1 of a cleared press, are ignored.
    if (index >= 0 && (size_t) index < steps.size())
        steps.erase (steps.begin() + index);
}

void PatternBuilderComponent::makeRest (int index)
{
    if (index >= 0 && (size_t) index < steps.size() && steps[(size_t) index] != restStep)
        steps[(size_t) index] = restStep;
}

void PatternBuilderComponent::setScrollOffset (int newOffset)
{
    // Clamped to 0 through 24, so wheel and thumb moves past either end stop at the end.
    scrollOffset = juce::jlimit (0, maxScrollOffset, newOffset);
    repaint();
}

void PatternBuilderComponent::clearPress()
{
    pressedIndex = -1;
    // 0 means no press, 1 a note dot and 2 a rest dot.
    pressedKind = 0;
    pressPosition = {};
    pressActive = false;
    longPressFired = false;
}

//==============================================================================
PatternBuilderComponent::Geometry PatternBuilderComponent::computeGeometry() const
{
    Geometry geometry;
    const auto w = getWidth();
    const auto h = getHeight();

    // An 8 px border on each side. For 400 by 180: inner 384 by 164, key strip 36, gap 10, scroll
    // bar 9 at x 383, gap 3, grid from x 54 and 326 wide, so columns are 20.375 and rows 6.56 px.
    const auto inner = juce::jmax (w - 16, 0);
    geometry.innerWidth = inner;
    geometry.innerHeight = juce::jmax (h - 16, 0);
    geometry.keyWidth = juce::jmin (inner, 36);

    // Each piece takes what is left after the one before it, so on a narrow component the gaps and
    // the scroll bar shrink to zero before any size goes negative.
    const auto gapAfterKeys = juce::jmin (inner - geometry.keyWidth, 10);
    geometry.scrollBarWidth = juce::jmin (inner - geometry.keyWidth - gapAfterKeys, 9);
    geometry.scrollBarX = 8 + inner - geometry.scrollBarWidth;

    const auto gapBeforeScrollBar = juce::jmin (inner - geometry.keyWidth - gapAfterKeys - geometry.scrollBarWidth, 3);
    geometry.gridX = 8 + geometry.keyWidth + gapAfterKeys;
    geometry.gridWidth = inner - geometry.keyWidth - gapAfterKeys - geometry.scrollBarWidth - gapBeforeScrollBar;

    geometry.rowHeight = (float) geometry.innerHeight / (float) visibleRows;
    geometry.columnWidth = (float) geometry.gridWidth / (float) maxSteps;

    const auto trackHeight = juce::jmax ((float) geometry.innerHeight - 8.0f, 0.0f);
    geometry.track = { (float) geometry.scrollBarX + 2.0f, 12.0f,
                       juce::jmax ((float) geometry.scrollBarWidth - 4.0f, 0.0f), trackHeight };

    // The thumb covers 25 of the 49 values it scrolls over.
    const auto thumbHeight = trackHeight * 25.0f / 49.0f;
    // The thumb moves over the track height minus its own. With a 156 px track the thumb is about
    // 79.6 px, and offset 12 puts its top at about 12 + 76.4 / 2 = 50.2.
    geometry.thumb = { (float) geometry.scrollBarX + 1.5f,
                       12.0f + (trackHeight - thumbHeight) * (float) scrollOffset / (float) maxScrollOffset,
                       juce::jmax ((float) geometry.scrollBarWidth - 3.0f, 0.0f), thumbHeight };
    return geometry;
}

int PatternBuilderComponent::rowOfValue (int value) const
{
    // Values outside the visible range sit in the top or bottom row.
    return maxScrollOffset - scrollOffset - juce::jlimit (-scrollOffset, maxScrollOffset - scrollOffset, value);
}

float PatternBuilderComponent::dotCentreY (const Geometry& geometry, int value) const
{
    if (value == restStep)
        return 8.0f + (float) geometry.innerHeight - geometry.rowHeight / 2.0f;

    return 8.0f + ((float) rowOfValue (value) + 0.5f) * geometry.rowHeight;
}

void PatternBuilderComponent::scrollToThumbTop (const Geometry& geometry, float thumbTop)
{
    const auto travel = geometry.track.getHeight() - geometry.thumb.getHeight();

    // On a component too small for the thumb to move, dragging does nothing rather than dividing
    // by zero.
    if (travel <= 0.0f)
        return;

    const auto t = juce::jlimit (0.0f, 1.0f, (thumbTop - 12.0f) / travel);
    setScrollOffset (nearestHalfToEven ((float) maxScrollOffset * t));
}

//==============================================================================
void PatternBuilderComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto geometry = computeGeometry();
    const auto p = e.position;
    const auto ep = e.getPosition();

    // The scroll bar is checked first, so its presses never reach the key strip or the grid.
    if (geometry.scrollBar().contains (ep))
    {
        draggingScrollBar = true;

        if (geometry.thumb.contains (p))
        {
            // The grab offset keeps the thumb from jumping under the pointer while it is dragged.
            scrollGrabOffset = p.y - geometry.thumb.getY();
            return;
        }

        // A press on the track centres the thumb on the pointer.
        scrollGrabOffset = geometry.thumb.getHeight() / 2.0f;
        scrollToThumbTop (geometry, p.y - scrollGrabOffset);
        return;
    }

    const auto inKeyStrip = geometry.keyStrip().contains (ep);
    const auto inGrid = geometry.grid().contains (ep);

    if (! inKeyStrip && ! inGrid)
        return;

    const auto row = juce::jlimit (0, visibleRows - 1, (int) ((p.y - 8.0f) / geometry.rowHeight));
    // For example, offset 12 and row 10 give the value 2.
    const auto value = maxScrollOffset - scrollOffset - row;

    if (inKeyStrip)
    {
        // A press on the key strip appends the row's value as a new step, up to the cap.
        if (steps.size() >= (size_t) maxSteps)
            return;

        pushUndoSnapshot();
        clearEntryNotes();
        steps.push_back (value);
        notifyPatternChanged();
        return;
    }

    if (p.x < (float) geometry.gridX || p.x >= (float) (geometry.gridX + geometry.gridWidth))
        return;

    const auto column = juce::jlimit (0, maxSteps - 1, (int) ((p.x - (float) geometry.gridX) / geometry.columnWidth));
    const auto count = (int) steps.size();

    if (column < count)
    {
        const auto shown = getDisplaySteps()[(size_t) column];
        // The hit box sits on the dot as drawn, so in the MIDI view it follows entryNotes, and for
        // values off screen it sits on the arrow in the top or bottom row.
        const auto centre = juce::Point<float> ((float) geometry.gridX + ((float) column + 0.5f) * geometry.columnWidth,
                                                dotCentreY (geometry, shown));

        if (p.x >= centre.x - dotHitHalfSize && p.x < centre.x + dotHitHalfSize && p.y >= centre.y - dotHitHalfSize &&
            p.y < centre.y + dotHitHalfSize)
        {
            // On the dot: a tap, a long press or a drag decides later what happens.
            pressedIndex = column;
            // The kind is decided by the value shown, which decides whether a tap silences the
            // step or removes it.
            pressedKind = shown == restStep ? 2 : 1;
            pressPosition = p;
            pressActive = true;
            longPressFired = false;
            startTimer (longPressMs);
            return;
        }

        // A press in a used column but off its dot moves that step to the clicked row.
        pushUndoSnapshot();
        clearEntryNotes();
        steps[(size_t) column] = value;
        notifyPatternChanged();
        return;
    }

    // A press in any empty column appends to the end of the pattern, not at the clicked column.
    if (count >= maxSteps)
        return;

    pushUndoSnapshot();
    clearEntryNotes();
    steps.push_back (value);
    notifyPatternChanged();
}

void PatternBuilderComponent::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (draggingScrollBar)
    {
        scrollToThumbTop (computeGeometry(), p.y - scrollGrabOffset);
        return;
    }

    // Moving more than 8 px cancels the pending press, so neither a tap nor a long press happens.
    if (pressActive && pressPosition.getDistanceFrom (p) > pressCancelDistance)
    {
        stopTimer();
        clearPress();
    }
}

void PatternBuilderComponent::mouseUp (const juce::MouseEvent&)
{
    if (draggingScrollBar)
    {
        draggingScrollBar = false;
        return;
    }

    // The timer is stopped before the checks, so a long press cannot fire after the release.
    stopTimer();

    if (! pressActive)
        return;

    // If the long press already removed a note, the release does nothing more.
    if (! longPressFired)
    {
        pushUndoSnapshot();
        clearEntryNotes();

        // A tap on a rest removes the step; a tap on a note silences it.
        if (pressedKind == 2)
            removeStep (pressedIndex);
        else if (pressedKind == 1)
            makeRest (pressedIndex);

        notifyPatternChanged();
    }

    clearPress();
}

void PatternBuilderComponent::timerCallback()
{
    stopTimer();

    // Only notes are removed by holding; a held rest is removed at release like a tap.
    if (pressActive && pressedKind == 1)
    {
        // The note is removed while the button is still held; longPressFired keeps the release
        // from acting on the same index again.
        pushUndoSnapshot();
        clearEntryNotes();
        removeStep (pressedIndex);
        longPressFired = true;
        notifyPatternChanged();
    }
}

void PatternBuilderComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One notch moves two rows whatever its size; wheel up shows higher values.
    auto offset = scrollOffset;

    // A lower offset raises the top row's value (24 minus the offset), so higher values come into
    // view.
    if (wheel.deltaY > 0.0f)
        offset -= 2;
    else if (wheel.deltaY < 0.0f)
        offset += 2;

    setScrollOffset (offset);
}

//==============================================================================
void PatternBuilderComponent::paint (juce::Graphics& g)
{
    const auto geometry = computeGeometry();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    const juce::Rectangle<float> background (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    g.setColour (white.withAlpha ((juce::uint8) 15));
    g.fillRoundedRectangle (background, 8.0f);
    g.setColour (builderAccent.withAlpha ((juce::uint8) 140));
    g.drawRoundedRectangle (background, 8.0f, 1.0f);

    const auto keyStrip = geometry.keyStrip().toFloat();
    const auto grid = geometry.grid().toFloat();
    const auto rowH = geometry.rowHeight;
    const auto keyW = (float) geometry.keyWidth;

    for (int row = 0; row < visibleRows; ++row)
    {
        const auto value = maxScrollOffset - scrollOffset - row;
        // Positive modulo, so negative values map correctly: -1 gives ((-1 % 12) + 12) % 12 = 11.
        const auto pitchClass = ((value % 12) + 12) % 12;
        const auto blackKey = isBlackKey (pitchClass);
        const auto y = 8.0f + (float) row * rowH;

        // Pitch class 0 rows are the brightest and black-key rows the faintest.
        const auto shadeAlpha = pitchClass == 0 ? 51 : (blackKey ? 10 : 26);
        g.setColour (white.withAlpha ((juce::uint8) shadeAlpha));
        g.fillRect (grid.getX(), y, grid.getWidth(), rowH);

        if (blackKey)
        {
            const juce::Rectangle<float> key (8.0f, y, 0.62f * keyW, rowH);
            g.setColour (black.withAlpha ((juce::uint8) 230));
            g.fillRect (key);
            g.setColour (white.withAlpha ((juce::uint8) 31));
            g.drawRect (key, 0.5f);
        }
        else
        {
            const juce::Rectangle<float> key (8.0f, y, keyW, rowH);
            g.setColour (white.withAlpha ((juce::uint8) 230));
            g.fillRect (key);
            g.setColour (black.withAlpha ((juce::uint8) 64));
            g.drawRect (key, 0.5f);
        }

        if (pitchClass == 0)
        {
            juce::String label;

            // Only pitch class 0 rows at the bottom, at 0 or at the top are labelled. For offset
            // 12 the labels are "+12", "0" and "-12"; for offset 0 they are "+24" and "0", and the
            // row for 12 gets none.
            if (value == -scrollOffset)
                label = juce::String (value);
            else if (value == 0)
                label = "0";
            else if (value == maxScrollOffset - scrollOffset)
                label = "+" + juce::String (value);

            if (label.isNotEmpty())
            {
                g.setColour (black.withAlpha ((juce::uint8) 51));
                g.setFont (juce::Font (7.0f, juce::Font::bold));
                g.drawText (label,
                            juce::Rectangle<int> (10, juce::roundToInt (y), juce::jmax (geometry.keyWidth - 4, 0),
                                                  juce::jmax (juce::roundToInt (rowH), 0)),
                            juce::Justification::centredRight, false);
            }
        }

        const auto unionLeft = juce::jmin (keyStrip.getX(), grid.getX());
        const auto unionRight = juce::jmax (keyStrip.getRight(), grid.getRight());
        g.setColour (white.withAlpha ((juce::uint8) 76));
        g.drawLine (unionLeft, y, unionRight, y, 0.5f);
    }

    const auto insetOutline = [] (juce::Rectangle<float> r)
    {
        return juce::Rectangle<float> (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                       juce::jmax (r.getHeight() - 1.0f, 0.0f));
    };

    g.setColour (white.withAlpha ((juce::uint8) 20));
    g.drawRoundedRectangle (insetOutline (keyStrip), 5.0f, 1.0f);
    g.setColour (white.withAlpha ((juce::uint8) 15));
    g.drawRoundedRectangle (insetOutline (grid), 5.0f, 1.0f);

    const auto& shown = getDisplaySteps();

    if (! shown.empty())
    {
        const auto columnX = [&geometry] (int column)
        { return (float) geometry.gridX + ((float) column + 0.5f) * geometry.columnWidth; };

        g.setColour (builderAccent.withAlpha ((juce::uint8) 97));

        // The column guides are drawn for all 16 columns, but only once the pattern has a step.
        for (int column = 0; column < maxSteps; ++column)
            g.drawLine (columnX (column), grid.getY(), columnX (column), grid.getBottom(), 0.5f);

        const auto topValue = maxScrollOffset - scrollOffset;
        const auto bottomValue = -scrollOffset;
        const auto count = juce::jmin ((int) shown.size(), maxSteps);

        for (int i = 0; i < count; ++i)
        {
            const auto value = shown[(size_t) i];
            const auto cx = columnX (i);

            if (value == restStep)
            {
                g.setColour (orange.withAlpha ((juce::uint8) 242));
                g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ cx, dotCentreY (geometry, value) }));
            }
            else if (value > topValue)
            {
                // Values above the window are drawn as an upward arrow in the top row, values
                // below it as a downward arrow in the bottom row.
                const auto cy = 8.0f + 0.5f * rowH;
                juce::Path arrow;
                arrow.addTriangle (cx, cy - 5.0f, cx - 5.0f, cy + 5.0f, cx + 5.0f, cy + 5.0f);
                g.setColour (orange.withAlpha ((juce::uint8) 230));
                g.fillPath (arrow);
            }
            else if (value < bottomValue)
            {
                const auto cy = 8.0f + ((float) visibleRows - 0.5f) * rowH;
                juce::Path arrow;
                arrow.addTriangle (cx, cy + 5.0f, cx - 5.0f, cy - 5.0f, cx + 5.0f, cy - 5.0f);
                g.setColour (orange.withAlpha ((juce::uint8) 230));
                g.fillPath (arrow);
            }
            else
            {
                // In the MIDI view a 0 is note 60, so the larger root dot marks that note rather
                // than the first played one.
                const auto root = value == 0;
                const auto diameter = root ? 10.0f : 9.0f;
                g.setColour (root ? white : white.withAlpha ((juce::uint8) 204));
                g.fillEllipse (
                    juce::Rectangle<float> (diameter, diameter).withCentre ({ cx, dotCentreY (geometry, value) }));
            }
        }
    }

    // The scroll bar is painted last, so it sits above the grid.
    g.setColour (white.withAlpha ((juce::uint8) 26));
    g.fillRoundedRectangle (geometry.track, geometry.track.getWidth() / 2.0f);
    g.setColour (builderAccent.withAlpha ((juce::uint8) 204));
    g.fillRoundedRectangle (geometry.thumb, geometry.thumb.getWidth() / 2.0f);
}

void PatternBuilderComponent::resized()
{
    const auto geometry = computeGeometry();
    // The MIDI entry button sits in the grid's top-left corner, at most 26 px square, and shrinks
    // with the grid.
    midiEntryButton.setBounds (geometry.gridX + 2, 10, juce::jmax (juce::jmin (geometry.gridWidth, 30) - 4, 0),
                               juce::jmax (juce::jmin (geometry.innerHeight, 30) - 4, 0));
}
