#pragma once

#include <juce_graphics/juce_graphics.h>

/** The accent colour of a new editor, and of a stored choice that holds no colour. */
inline const juce::Colour defaultUiColour { 0xff20b2aa };

/** The text kept under "selectedUiColour": the 32-bit ARGB value in lower-case hexadecimal without
    leading zeros, as in "ff20b2aa". */
juce::String storedUiColourText (juce::Colour colour);

/** Reads a stored accent colour. Every hexadecimal digit shifts the value four bits left and adds
    itself, any other character is skipped, and the low 32 bits remain. A text of at most six digits
    gives no alpha and counts as opaque; a text without any digit gives defaultUiColour. Either would
    otherwise make everything drawn in the accent colour invisible. */
juce::Colour parseStoredUiColour (const juce::String& text);
