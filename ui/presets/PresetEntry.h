#pragma once

#include <juce_core/juce_core.h>

/** One preset file as the preset browser shows it. */
struct PresetEntry
{
    /** The file name without its extension. */
    juce::String name;
    juce::File file;

    /** ARGB, as the file's ui_colour gives it. */
    juce::uint32 colour = 0xff20b2aa;
};
