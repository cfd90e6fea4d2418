#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

/** The just-intonation ratio (numerator, denominator) of an interval class, 0..11 semitones. */
std::pair<juce::int64, juce::int64> justRatioForInterval (int intervalClass);

/** How hard a pattern's notes are to hear together: log2 of the least common multiple of the
    just ratios of every pair of notes over their greatest common divisor. Rests are ignored; fewer
    than two notes give 0. log2 (1440) and more count as the most complex. */
double patternHarmonicComplexity (const std::vector<int>& steps);

/** The tile colour of a pattern: from yellow-green for the simplest to violet for the most complex,
    blended a little toward the teal accent and darkened. */
juce::Colour patternTileColour (const std::vector<int>& steps);
