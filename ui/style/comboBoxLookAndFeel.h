#pragma once

#include "ui/style/AccentComboLookAndFeel.h"

/** Draws the note-set keyboard's combo boxes: a dark accent body, a bright accent rim, accent text and
    no arrow.
*/
class comboBoxLookAndFeel : public AccentComboLookAndFeel
{
public:
    using AccentComboLookAndFeel::AccentComboLookAndFeel;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (comboBoxLookAndFeel)
};
