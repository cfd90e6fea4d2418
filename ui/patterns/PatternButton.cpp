#include "ui/patterns/PatternButton.h"

#include <cmath>

PatternButton::PatternButton (const juce::String& patternName)
    : juce::TextButton (patternName)
{
    setComponentID (patternName);
    setClickingTogglesState (false);
}

void PatternButton::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void PatternButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto a = (float) juce::jmax (getWidth() - 3, 0);
    const auto b = (float) juce::jmax (getHeight() - 3, 0);

    if (isSelected)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 242));
        g.drawRoundedRectangle (1.5f, 1.5f, a, b, 9.0f, 3.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 217));
        g.drawRoundedRectangle (4.5f, 4.5f, juce::jmax (a - 6.0f, 0.0f), juce::jmax (b - 6.0f, 0.0f), 7.5f, 2.0f);
    }

    const auto fillWidth = juce::jmax (a - 12.0f, 0.0f);
    const auto fillHeight = juce::jmax (b - 12.0f, 0.0f);
    g.setColour (juce::Colour (colour).withAlpha ((juce::uint8) 247));
    g.fillRoundedRectangle (7.5f, 7.5f, fillWidth, fillHeight, 7.0f);

    const juce::Rectangle<int> textArea (14, 10, juce::jmax (juce::roundToInt (fillWidth) - 12, 0),
                                         juce::jmax (juce::roundToInt (fillHeight) - 4, 0));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawFittedText (getButtonText(), textArea, juce::Justification::centred, 1);
}
