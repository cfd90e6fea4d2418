#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One choice of the accent-colour palette: the framework's name of the colour and the colour. */
struct PaletteEntry
{
    juce::String name;
    juce::Colour colour;
};

/** The 25 colours the palette offers, in the order it shows them (five rows of five). All are opaque. */
std::vector<PaletteEntry> paletteColourNames();
