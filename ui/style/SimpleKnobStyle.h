#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a rotary knob as the framework's own knob overlaid with a thin accent ring, an accent value
    arc, a faint remaining arc and an accent pointer.

    The accent colour is read through the owner's pointer at every drawing, so a change of colour only
    needs a repaint.
*/
class SimpleKnobStyle final : public juce::LookAndFeel_V4
{
public:
    /** The colour must outlive this object. */
    explicit SimpleKnobStyle (const juce::Colour* accentColourToUse);

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    const juce::Colour* accentColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleKnobStyle)
};
