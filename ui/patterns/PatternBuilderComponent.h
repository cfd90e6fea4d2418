#pragma once

#include "ui/patterns/PatternSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The piano-roll editor of one pattern: up to 16 steps, each a semitone offset or a rest (-99), drawn
    as dots on a 16 x 25 grid with a piano-key strip on the left and a scroll bar over -24..24 on the
    right. Mouse gestures append, re-pitch, rest and remove steps; notes from a MIDI keyboard can be
    appended while the "MIDI Entry" toggle asks the owner for them; every edit can be undone.

    The builder never talks to the engine: its owner reads the pattern and listens to the callbacks.
*/
class PatternBuilderComponent final : public juce::Component, public juce::Timer
{
public:
    PatternBuilderComponent();
    ~PatternBuilderComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows a pattern from elsewhere; forgets the undo history and any MIDI-entry state. */
    void setPattern (std::vector<int> newSteps);

    /** Starts an empty pattern; the undo history stays so that it can be undone into the old one. */
    void newPattern();

    const std::vector<int>& getPattern() const noexcept { return steps; }

    /** The steps as drawn: the played pitches while MIDI entry drives the display, else the pattern. */
    const std::vector<int>& getDisplaySteps() const noexcept;

    void pushUndoSnapshot();
    void undoStep();
    void appendRest();
    void appendMidiEntryNote (int midiNote);

    /** Switches the toggle off without telling anyone. */
    void setMidiEntryOff();

    /** After every mouse edit. */
    std::function<void()> onPatternChanged;

    /** With the toggle's new state, when the user clicks "MIDI Entry". */
    std::function<void (bool)> onMidiEntryToggled;

private:
    /** Where everything lies for the current size; nothing is cached between calls. */
    struct Geometry
    {
        int innerWidth = 0, innerHeight = 0;
        int keyWidth = 0;
        int scrollBarX = 0, scrollBarWidth = 0;
        int gridX = 0, gridWidth = 0;
        float rowHeight = 0.0f, columnWidth = 0.0f;
        juce::Rectangle<float> track, thumb;

        juce::Rectangle<int> keyStrip() const { return { 8, 8, keyWidth, innerHeight }; }
        juce::Rectangle<int> grid() const { return { gridX, 8, gridWidth, innerHeight }; }
        juce::Rectangle<int> scrollBar() const { return { scrollBarX, 8, scrollBarWidth, innerHeight }; }
    };

    Geometry computeGeometry() const;
    int rowOfValue (int value) const;
    float dotCentreY (const Geometry& geometry, int value) const;

    void timerCallback() override;

    void notifyPatternChanged();
    void clearEntryNotes();
    void removeStep (int index);
    void makeRest (int index);
    void setScrollOffset (int newOffset);
    void scrollToThumbTop (const Geometry& geometry, float thumbTop);
    void clearPress();

    int pressedIndex = -1;
    int pressedKind = 0;
    juce::Point<float> pressPosition;
    bool pressActive = false;
    bool longPressFired = false;
    int scrollOffset = 12;
    bool draggingScrollBar = false;
    float scrollGrabOffset = 0.0f;
    juce::DrawableButton midiEntryButton { "MIDI Entry", juce::DrawableButton::ImageFitted };
    juce::String midiEntryIconSvg;
    std::unique_ptr<juce::Drawable> iconNormal, iconOver, iconOn;
    std::vector<int> steps;
    std::vector<int> entryNotes;
    int rootNote = -1;
    bool entryNotesValid = false;
    std::vector<PatternSnapshot> undoHistory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternBuilderComponent)
};
