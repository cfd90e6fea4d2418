#pragma once

#include "ui/style/AccentComboLookAndFeel.h"

/** Draws a combo box as a faint accent-tinted panel with centred accent-coloured text and no arrow.
 */
class NoArrowLookAndFeel final : public AccentComboLookAndFeel
{
public:
    using AccentComboLookAndFeel::AccentComboLookAndFeel;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoArrowLookAndFeel)
};
