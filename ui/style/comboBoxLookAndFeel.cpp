/*
 * Paints each combo box from the accent read at paint time, passing a darkened and a brightened
 * shade to drawAccentBox; the size and button arguments go unused.
 */
#include "ui/style/comboBoxLookAndFeel.h"

void comboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int /*width*/, int /*height*/, bool /*isButtonDown*/,
                                        int /*buttonX*/, int /*buttonY*/, int /*buttonW*/, int /*buttonH*/,
                                        juce::ComboBox& box)
{
    const auto accent = *accentColour;
    drawAccentBox (g, box, accent.darker (0.65f), accent.brighter (0.25f));
}
