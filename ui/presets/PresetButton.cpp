#include "ui/presets/PresetButton.h"

#include <cmath>

PresetButton::PresetButton (const juce::String& presetName)
    : juce::TextButton (presetName)
{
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
    return brightness > 0.45 ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
}

void PresetButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat().reduced (1.5f);

    if (isSelected)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xf2));
        g.drawRoundedRectangle (area, 9.0f, 3.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xd9));
        g.drawRoundedRectangle (area.reduced (3.0f), 7.5f, 2.0f);
    }

    const auto fill = area.reduced (6.0f);
    g.setColour (juce::Colour (colour).withAlpha ((juce::uint8) 0xf7));
    g.fillRoundedRectangle (fill, 7.0f);

    g.setColour (textColourFor (colour));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawFittedText (getButtonText(), fill.toNearestInt().reduced (6, 2), juce::Justification::centred, 1);
}
