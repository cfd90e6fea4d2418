/*
 * Converts accent colours to and from their stored hexadecimal text.
 */
#include "engine/StoredColour.h"

juce::String StoredColour::toText (uint32_t argb)
{
    return juce::String::toHexString ((juce::int64) argb);
}

uint32_t StoredColour::parse (const juce::String& text)
{
    uint32_t value = 0;
    auto anyDigit = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
        {
            // Digits past the eighth push the earliest ones out of the 32 bits, so "123456789"
            // reads as 0x23456789.
            value = (value << 4) | (uint32_t) digit;
            anyDigit = true;
        }
    }

    // Empty text, or text such as "zz", lands here.
    if (! anyDigit)
        return defaultAccent;

    if ((value & 0xff000000u) == 0)
        value |= 0xff000000u;

    return value;
}
