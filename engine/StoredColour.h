#pragma once

#include <juce_core/juce_core.h>

/** The one rule for an accent colour kept as text: a preset's "ui_colour" and the settings file's
    "selectedUiColour" are written and read alike. */
namespace StoredColour
{
/** The accent colour of a new editor and of a processor that has loaded no preset. */
inline constexpr uint32_t defaultAccent = 0xff20b2aa;

/** The 32-bit ARGB value in lower-case hexadecimal without leading zeros, as in "ff20b2aa". */
juce::String toText (uint32_t argb);

/** Reads a stored colour. Every hexadecimal digit shifts the value four bits left and adds itself,
    any other character is skipped, and the low 32 bits remain. A text without any digit gives
    defaultAccent, and a value whose alpha is zero (six digits or fewer, or "00" in front) counts as
    opaque: either would otherwise make everything drawn in the accent colour invisible. */
uint32_t parse (const juce::String& text);
} // namespace StoredColour
