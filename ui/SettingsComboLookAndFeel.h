#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the settings panel's combo boxes: a dark accent body, a bright accent rim, accent text and
    no arrow.

    The accent colour is read through the owner's pointer at every drawing, so a change of colour only
    needs a repaint.
*/
class SettingsComboLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    /** The colour must outlive this object. */
    explicit SettingsComboLookAndFeel (const juce::Colour* accentColourToUse);

    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

private:
    const juce::Colour* accentColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComboLookAndFeel)
};
