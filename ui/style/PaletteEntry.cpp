/*
 * Builds the palette list anew on each call; the entries are literal opaque colours in the grid's
 * reading order.
 */
#include "ui/style/PaletteEntry.h"

std::vector<PaletteEntry> paletteColourNames()
{
    // The first entry, lightseagreen 0xff20b2aa, is the same colour SettingsComponent starts its
    // uiColour with.
    return {
        { "lightseagreen", juce::Colour (0xff20b2aa) },
        { "turquoise", juce::Colour (0xff40e0d0) },
        { "mediumturquoise", juce::Colour (0xff48d1cc) },
        { "cyan", juce::Colour (0xff00ffff) },
        { "lightcyan", juce::Colour (0xffe0ffff) },
        { "aquamarine", juce::Colour (0xff7fffd4) },
        { "deepskyblue", juce::Colour (0xff00bfff) },
        { "lightskyblue", juce::Colour (0xff87cefa) },
        { "lightblue", juce::Colour (0xffadd8e6) },
        { "cornflowerblue", juce::Colour (0xff6495ed) },
        { "lavender", juce::Colour (0xffe6e6fa) },
        { "violet", juce::Colour (0xffee82ee) },
        { "plum", juce::Colour (0xffdda0dd) },
        { "hotpink", juce::Colour (0xffff69b4) },
        { "lightpink", juce::Colour (0xffffb6c1) },
        { "lightcoral", juce::Colour (0xfff08080) },
        { "coral", juce::Colour (0xffff7f50) },
        { "lightsalmon", juce::Colour (0xffffa07a) },
        { "orange", juce::Colour (0xffffa500) },
        { "gold", juce::Colour (0xffffd700) },
        { "khaki", juce::Colour (0xfff0e68c) },
        { "greenyellow", juce::Colour (0xffadff2f) },
        { "limegreen", juce::Colour (0xff32cd32) },
        { "lightgreen", juce::Colour (0xff90ee90) },
        { "white", juce::Colour (0xffffffff) },
    };
}
