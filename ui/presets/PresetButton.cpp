/*
 * Draws one preset tile through paintTile, picking black or white text for its colour, and
 * forwards a double click to onDoubleClick.
 */
#include "ui/presets/PresetButton.h"

#include "ui/style/TilePainting.h"

#include <cmath>

PresetButton::PresetButton (const juce::String& presetName)
    : juce::TextButton (presetName)
{
    // The ring comes from isSelected, which the browser sets, not from a toggle state.
    setClickingTogglesState (false);
}

void PresetButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

juce::Colour PresetButton::textColourFor (juce::uint32 argb)
{
    const juce::Colour c (argb);
    const auto r = c.getRed() / 255.0;
    const auto g = c.getGreen() / 255.0;
    const auto b = c.getBlue() / 255.0;

    // Perceived brightness: green weighs most, blue least.
    const auto brightness = std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b);
    // Only red, green and blue count, not alpha. Example: white gives 1.0 and black text, while
    // pure blue gives about 0.26 and white text.
    return brightness > 0.45 ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
}

void PresetButton::paintButton (juce::Graphics& g, bool, bool)
{
    paintTile (g, getLocalBounds(), juce::Colour (colour), isSelected, getButtonText(), textColourFor (colour));
}
