/*
 * A library pattern's tile: a text button that takes its name as its component ID, never toggles
 * on click, forwards double clicks and paints itself through paintTile.
 */
#include "ui/patterns/PatternButton.h"

#include "ui/style/TilePainting.h"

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
    paintTile (g, getLocalBounds(), juce::Colour (colour), isSelected, getButtonText(), juce::Colours::white);
}
