/*
 * Paints a rotary knob: the framework's own knob first, then over it an accent ring, value arc,
 * faint remaining arc and pointer, in the colour the owner's pointer holds at that paint.
 */
#include "ui/style/SimpleKnobStyle.h"

SimpleKnobStyle::SimpleKnobStyle (const juce::Colour* accentColourToUse)
    : accentColour (accentColourToUse)
{
}

void SimpleKnobStyle::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                            rotaryEndAngle, slider);

    // Each paint writes the accent into the slider's thumb colour, replacing any other, so the
    // read-back is the accent.
    slider.setColour (juce::Slider::thumbColourId, *accentColour);
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    // Half the smaller side less a 4-pixel inset, in integer division: a 61 by 80 area gives 30 -
    // 4 = 26.
    const auto radius = (float) (juce::jmin (width / 2, height / 2) - 4);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;

    g.setColour (thumbColour);
    g.drawEllipse (centreX - radius, centreY - radius, radius * 2.0f, radius * 2.0f, 0.6f);

    const auto valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded);

    // Each arc is drawn only when it spans some angle: at position 0 the value arc has none, and
    // at position 1 the remaining arc has none.
    if (valueAngle > rotaryStartAngle)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, valueAngle, true);
        g.setColour (thumbColour);
        g.strokePath (valueArc, stroke);
    }

    if (rotaryEndAngle > valueAngle)
    {
        juce::Path remainingArc;
        remainingArc.addCentredArc (centreX, centreY, radius, radius, 0.0f, valueAngle, rotaryEndAngle, true);
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha ((juce::uint8) 0x66));
        g.strokePath (remainingArc, stroke);
    }

    juce::Path pointer;
    // The pointer runs from 5 pixels below the centre to 2 pixels inside the ring, drawn upright
    // and then turned about the centre by the value angle.
    pointer.startNewSubPath (centreX, centreY + 5.0f);
    pointer.lineTo (centreX, centreY - radius + 2.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (valueAngle, centreX, centreY));
    g.setColour (thumbColour);
    g.strokePath (pointer, stroke);
}
