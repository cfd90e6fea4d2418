#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The factory texts compiled into the deliverables byte for byte. */
struct FactoryPreset
{
    juce::String fileName;
    const char* text = nullptr;
    size_t size = 0;

    juce::String getText() const { return juce::String::fromUTF8 (text, (int) size); }
};

namespace FactoryContent
{
/** The 13 factory presets in the order they are written, "Default.xml" first. */
const std::vector<FactoryPreset>& getPresets();

/** The built-in Default preset text. */
const FactoryPreset& getDefaultPreset();

/** The factory pattern library text ("user.patterns"). */
juce::String getPatternLibraryText();
} // namespace FactoryContent
