/*
 * Fills both body and rim with the same quarter-alpha accent tint (0x40), so no separate outline
 * shows.
 */
#include "ui/style/NoArrowLookAndFeel.h"

void NoArrowLookAndFeel::drawComboBox (juce::Graphics& g, int /*width*/, int /*height*/, bool /*isButtonDown*/,
                                       int /*buttonX*/, int /*buttonY*/, int /*buttonW*/, int /*buttonH*/,
                                       juce::ComboBox& box)
{
    const auto tint = accentColour->withAlpha ((juce::uint8) 0x40);
    drawAccentBox (g, box, tint, tint);
}
