/*
 * Turns a pattern's steps into a harmonic complexity score and a tile colour. Every pair of notes
 * adds the numerator and denominator of its just ratio to a running least common multiple and
 * greatest common divisor. log2 of their quotient is the score, and patternTileColour maps that
 * score onto a hue.
 */
#include "ui/patterns/PatternComplexity.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int restStep = -99;

// Every interval of more than this many octaves already gives the most complex colour; stopping the
// doubling there keeps the products far inside 64 bits whatever steps arrive.
constexpr int maxOctaveDoublings = 24;

const double complexityScale = std::log2 (1440.0);
constexpr double complexityExponent = 1.15;
constexpr float simplestHue = 0.16f;
constexpr float hueRange = 0.62f;
constexpr float saturation = 0.8f;
constexpr float brightness = 0.95f;
constexpr juce::uint8 tileAlpha = 219;
const juce::Colour blendColour (0xff20b2aa);
constexpr float blendProportion = 0.28f;
constexpr float darkening = 0.8f;

/** Greatest common divisor of two non-negative values, where a result of 0 counts as 1. */
juce::int64 gcdOrOne (juce::int64 a, juce::int64 b)
{
    while (b != 0)
    {
        const auto t = a % b;
        a = b;
        b = t;
    }

    return a == 0 ? 1 : a;
}

juce::int64 absolute (juce::int64 v)
{
    return v < 0 ? -v : v;
}
} // namespace

std::pair<juce::int64, juce::int64> justRatioForInterval (int intervalClass)
{
    static constexpr juce::int64 ratios[12][2] = { { 1, 1 },   { 16, 15 }, { 9, 8 }, { 6, 5 }, { 5, 4 }, { 4, 3 },
                                                   { 45, 32 }, { 3, 2 },   { 8, 5 }, { 5, 3 }, { 9, 5 }, { 15, 8 } };

    // Wraps negative classes into 0..11: -1 gives ((-1 % 12) + 12) % 12 = 11.
    const auto index = ((intervalClass % 12) + 12) % 12;
    return { ratios[index][0], ratios[index][1] };
}

double patternHarmonicComplexity (const std::vector<int>& steps)
{
    std::vector<juce::int64> notes;

    for (auto step : steps)
        if (step != restStep)
            notes.push_back (step);

    // A lone note, or only rests, has no interval to measure.
    if (notes.size() < 2)
        return 0.0;

    juce::int64 lcm = 1;
    juce::int64 gcd = 0;

    // Folds one factor into both running values. An lcm of 0 stays 0, and the first factor seeds
    // gcd because gcd starts at 0.
    const auto include = [&lcm, &gcd] (juce::int64 f)
    {
        if (lcm != 0 && f != 0)
            lcm = absolute (f * (lcm / gcdOrOne (absolute (lcm), absolute (f))));
        else
            lcm = 0;

        gcd = gcd == 0 ? f : gcdOrOne (absolute (gcd), absolute (f));
    };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        for (size_t j = i + 1; j < notes.size(); ++j)
        {
            const auto distance = absolute (notes[j] - notes[i]);
            auto [numerator, denominator] = justRatioForInterval ((int) (distance % 12));
            // Each whole octave above the interval class doubles the numerator; 19 semitones gives
            // 3/2 shifted once, so 6/2.
            const auto octaves = juce::jmin (distance / 12, (juce::int64) maxOctaveDoublings);
            numerator <<= octaves;

            // For notes 0 and 7 (3/2): including 3 gives lcm 3 and gcd 3, then including 2 gives
            // lcm 6 and gcd 1, so the score is log2 6 ≈ 2.58.
            include (numerator);
            include (denominator);
        }
    }

    if (gcd <= 0)
        gcd = 1;

    // The floor of 1 keeps the score at 0 or above.
    return std::log2 (juce::jmax ((double) lcm / (double) gcd, 1.0));
}

juce::Colour patternTileColour (const std::vector<int>& steps)
{
    // The score is divided by log2 1440 ≈ 10.49, clamped to 0..1 and raised to 1.15. For a fifth,
    // 2.58 / 10.49 ≈ 0.246 becomes about 0.199, giving hue 0.16 + 0.62 × 0.199 ≈ 0.28.
    const auto x =
        std::pow (juce::jlimit (0.0, 1.0, patternHarmonicComplexity (steps) / complexityScale), complexityExponent);
    const auto hue = simplestHue + hueRange * (float) x;

    const auto blended = juce::Colour (hue, saturation, brightness, 1.0f)
                             .withAlpha (tileAlpha)
                             .interpolatedWith (blendColour, blendProportion);

    // Each colour channel is scaled by 0.8 and truncated, while alpha is kept as blended.
    const auto darken = [] (juce::uint8 c) { return (juce::uint8) (c * darkening); };
    return juce::Colour (darken (blended.getRed()), darken (blended.getGreen()), darken (blended.getBlue()),
                         blended.getAlpha());
}
