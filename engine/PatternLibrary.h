#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One pattern of the library: a name and its semitone steps (-99 is a rest). */
struct PatternEntry
{
    juce::String name;
    std::vector<int32_t> steps;
};

/** The ordered list of named patterns kept in "user.patterns" in the preset folder. */
class PatternLibrary final
{
public:
    const std::vector<PatternEntry>& getEntries() const noexcept { return entries; }
    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
    std::vector<PatternEntry> entries;
};
