/*
 * Draws one browser tile in its bounds: a two-line ring when selected, a rounded colour fill and
 * the name centred on one line.
 */
#include "ui/style/TilePainting.h"

void paintTile (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour, bool selected,
                const juce::String& name, juce::Colour textColour)
{
    const auto area = bounds.toFloat().reduced (1.5f);

    if (selected)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xf2));
        g.drawRoundedRectangle (area, 9.0f, 3.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));
        g.drawRoundedRectangle (area.reduced (3.0f), 7.5f, 2.0f);
    }

    // The fill sits 6 pixels inside the ring's area, so a 100-pixel-wide tile gets 100 - 3 - 12 =
    // 85, selected or not.
    const auto fill = area.reduced (6.0f);
    g.setColour (colour.withAlpha ((juce::uint8) 0xf7));
    g.fillRoundedRectangle (fill, 7.0f);

    g.setColour (textColour);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawFittedText (name, fill.toNearestInt().reduced (6, 2), juce::Justification::centred, 1);
}
