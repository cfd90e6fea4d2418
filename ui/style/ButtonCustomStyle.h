#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws text buttons in the accent colour: a faint panel with accent text when off, a strong panel
    with black text when toggled on. The button's own colour ids are ignored.

    The accent colour is read through the owner's pointer at every drawing, so a change of colour only
    needs a repaint.
*/
class ButtonCustomStyle final : public juce::LookAndFeel_V4
{
public:
    /** The colour must outlive this object. */
    explicit ButtonCustomStyle (const juce::Colour* accentColourToUse);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    const juce::Colour* accentColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonCustomStyle)
};
