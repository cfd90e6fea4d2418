#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a browser tile, as the preset and pattern tiles both look: a rounded panel in the tile's
    colour (at a fixed alpha) with its name centred on it, and a white ring with a dark inner line
    around it while it is the selected one. */
void paintTile (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour, bool selected,
                const juce::String& name, juce::Colour textColour);
