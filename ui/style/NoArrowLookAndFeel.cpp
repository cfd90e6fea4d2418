#include "ui/style/NoArrowLookAndFeel.h"

void NoArrowLookAndFeel::drawComboBox (juce::Graphics& g, int /*width*/, int /*height*/, bool /*isButtonDown*/,
                                       int /*buttonX*/, int /*buttonY*/, int /*buttonW*/, int /*buttonH*/,
                                       juce::ComboBox& box)
{
    const auto accent = *accentColour;
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();

    // The text follows the accent even when someone set another text colour on the box.
    box.setColour (juce::ComboBox::textColourId, accent);

    g.setColour (accent.withAlpha ((juce::uint8) 0x40));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 3.0f, 1.0f);
}
