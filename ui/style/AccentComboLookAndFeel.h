#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the accent-coloured combo box styles share: the pointer to the owner's accent colour, read at
    every drawing so that a change of colour only needs a repaint, centred text with no arrow, and the
    box's shape; each style gives its own body and rim colours. */
class AccentComboLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The colour must outlive this object. */
    explicit AccentComboLookAndFeel (const juce::Colour* accentColourToUse)
        : accentColour (accentColourToUse)
    {
    }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        label.setBounds (4, 0, box.getWidth() - 8, box.getHeight());

        if (label.getJustificationType() != juce::Justification::centred)
            label.setJustificationType (juce::Justification::centred);
    }

protected:
    /** The box as every accent style draws it: its text in the accent (even when someone set another
        text colour on the box), a rounded body and a one-pixel rim around it. */
    void drawAccentBox (juce::Graphics& g, juce::ComboBox& box, juce::Colour body, juce::Colour rim) const
    {
        const auto w = (float) box.getWidth();
        const auto h = (float) box.getHeight();

        box.setColour (juce::ComboBox::textColourId, *accentColour);

        g.setColour (body);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

        g.setColour (rim);
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);
    }

    const juce::Colour* accentColour;
};
