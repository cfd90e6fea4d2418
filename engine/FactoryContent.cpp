/*
 * Serves the factory presets and the pattern library, which are compiled in as byte arrays. Each
 * preset pairs a file name with a pointer into the embedded data and its size. The list is built
 * once, and its order decides which preset counts as the default. Text is decoded from UTF-8 only
 * when a caller asks for it.
 */
#include "engine/FactoryContent.h"

#include "ReboundaFactoryData.h"

namespace
{
// The size arrives as int and is widened to size_t; FactoryPreset::getText narrows it back to int
// for fromUTF8.
FactoryPreset makePreset (const char* fileName, const char* data, int size)
{
    return { fileName, data, (size_t) size };
}
} // namespace

const std::vector<FactoryPreset>& FactoryContent::getPresets()
{
    using namespace ReboundaFactoryData;

    // Built on the first call and kept for the program's life, so returned references stay valid;
    // Default must stay first because getDefaultPreset takes front().
    static const std::vector<FactoryPreset> presets {
        makePreset ("Default.xml", Default_xml, Default_xmlSize),
        makePreset ("Champagne.xml", Champagne_xml, Champagne_xmlSize),
        makePreset ("Elegant.xml", Elegant_xml, Elegant_xmlSize),
        makePreset ("Forever.xml", Forever_xml, Forever_xmlSize),
        makePreset ("Popcorn.xml", Popcorn_xml, Popcorn_xmlSize),
        makePreset ("Slow Down.xml", Slow_Down_xml, Slow_Down_xmlSize),
        makePreset ("Space.xml", Space_xml, Space_xmlSize),
        makePreset ("Parallel.xml", Parallel_xml, Parallel_xmlSize),
        makePreset ("Mandolin.xml", Mandolin_xml, Mandolin_xmlSize),
        makePreset ("Eternity.xml", Eternity_xml, Eternity_xmlSize),
        makePreset ("Horror.xml", Horror_xml, Horror_xmlSize),
        makePreset ("Romantic.xml", Romantic_xml, Romantic_xmlSize),
        makePreset ("Wonder.xml", Wonder_xml, Wonder_xmlSize),
    };

    return presets;
}

const FactoryPreset& FactoryContent::getDefaultPreset()
{
    return getPresets().front();
}

juce::String FactoryContent::getPatternLibraryText()
{
    // Decoded anew on every call; nothing caches the String.
    return juce::String::fromUTF8 (ReboundaFactoryData::user_patterns, ReboundaFactoryData::user_patternsSize);
}
