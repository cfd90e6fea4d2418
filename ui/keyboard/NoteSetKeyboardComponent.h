#pragma once

#include "ui/style/comboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** Moves a pitch-class mask up to a root: bit i becomes bit (root + i) mod 12. Never returns 0
    (C alone takes its place). */
int rotateMaskToRoot (int mask, int root);

/** The one-octave keyboard that edits the 12-bit note mask (bit i for pitch class i from C), with a root
    and a scale combo box above it that fill the mask, and dots on the pitch classes the current
    pattern reaches from the root. It reports through its two callbacks and never touches the engine.
*/
class NoteSetKeyboardComponent final : public juce::Component, public juce::SettableTooltipClient
{
public:
    NoteSetKeyboardComponent();
    ~NoteSetKeyboardComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows a stored state: lights the mask (and reports it), selects the root item and either the
        scale item or "Custom", without running the combo handler. */
    void setState (int rootIndex, int scaleIndex, int mask, bool custom);

    /** Lights the keys of a mask (0 becomes C alone) and reports it. */
    void setMask (int mask);

    /** The mask of the lit keys, never 0. */
    int currentMask() const;

    /** Flips one key; the last lit key stays lit. Reports the mask in either case. */
    void toggleKey (int pitchClass);

    void setUiColour (juce::Colour newColour);
    void setPatternSteps (const std::vector<int>& steps);
    void updatePatternMarkers();
    void applyRootAndScale();

    int selectedRootIndex() const;
    int selectedScaleIndex() const;

    /** The unrotated mask of the selected scale; Major for "Custom" or no selection. */
    int scaleToPitchClassMask() const;

    std::function<void (int)> onNoteMaskChanged;
    /** (root, scale) after the user picks either: the root the mask was built on, 0 (C) to 11, and
        the scale box's item index (-1 when it shows none). */
    std::function<void (int, int)> onRootScaleChanged;

private:
    int selectedRoot() const;
    void layoutKeys (juce::Rectangle<float> area);
    juce::Rectangle<float> keyArea() const;

    std::array<bool, 12> keyOn {};
    std::array<juce::Rectangle<float>, 12> keyRects;
    const std::array<int, 7> whiteKeyOrder { 0, 2, 4, 5, 7, 9, 11 };
    const std::array<int, 5> blackKeyOrder { 1, 3, 6, 8, 10 };
    juce::ComboBox rootCombo;
    juce::ComboBox scaleCombo;
    juce::Colour colour { 0xff20b2aa };
    comboBoxLookAndFeel comboLookAndFeel { &colour };
    std::vector<int> patternSteps;
    std::array<bool, 12> markers {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteSetKeyboardComponent)
};
