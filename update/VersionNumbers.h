#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The first three dot-separated numbers of a version text; a missing or unreadable part is 0. Each
    part is read as a C decimal prefix: leading white space, an optional sign, digits. */
std::array<int, 3> parseVersionNumbers (const juce::String& text);

/** Whether version a is newer than version b, comparing the three parts in order. */
bool isNewerVersion (const juce::String& a, const juce::String& b);
