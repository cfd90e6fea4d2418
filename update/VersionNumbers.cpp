#include "update/VersionNumbers.h"

#include <limits>

namespace
{
/** The decimal prefix of a token, saturated at the limits of int so that a long run of digits stays a
    large number rather than wrapping. */
int readDecimalPrefix (const juce::String& token)
{
    auto p = token.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;

    for (; ! p.isEmpty() && juce::CharacterFunctions::isDigit (*p); ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        return (int) -value;

    return (int) juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
}
} // namespace

std::array<int, 3> parseVersionNumbers (const juce::String& text)
{
    std::array<int, 3> parts { 0, 0, 0 };
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return parts;

    // Split by hand: consecutive dots give empty tokens, which read as 0.
    int start = 0;

    for (size_t part = 0; part < parts.size(); ++part)
    {
        const auto dot = trimmed.indexOfChar (start, '.');
        const auto end = dot < 0 ? trimmed.length() : dot;
        parts[part] = readDecimalPrefix (trimmed.substring (start, end));

        if (dot < 0)
            break;

        start = dot + 1;
    }

    return parts;
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto first = parseVersionNumbers (a);
    const auto second = parseVersionNumbers (b);

    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] != second[i])
            return first[i] > second[i];

    return false;
}
