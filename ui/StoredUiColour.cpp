/*
 * Turns an accent colour into hexadecimal text and back, reading digits leniently so that any
 * stored text yields a usable colour.
 */
#include "ui/StoredUiColour.h"

juce::String storedUiColourText (juce::Colour colour)
{
    return juce::String::toHexString (colour.getARGB());
}

juce::Colour parseStoredUiColour (const juce::String& text)
{
    juce::uint32 value = 0;
    int digits = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
        {
            value = (value << 4) | (juce::uint32) digit;
            ++digits;
        }
    }

    if (digits == 0)
        return defaultUiColour;

    // Six digits, as in "20b2aa", give 0x0020b2aa, which becomes 0xff20b2aa.
    if (digits <= 6)
        value |= 0xff000000u;

    return juce::Colour (value);
}
