#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the accent-coloured combo box styles share: the pointer to the owner's accent colour, read at
    every drawing so that a change of colour only needs a repaint, and centred text with no arrow. */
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
    const juce::Colour* accentColour;
};
