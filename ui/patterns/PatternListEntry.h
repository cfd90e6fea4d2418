#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One pattern of the library as the pattern browser shows it: its name and its semitone steps
    (-99 is a rest). The owner copies these from the library; the browser never reads the library. */
struct PatternListEntry
{
    juce::String name;
    std::vector<int> steps;
};
