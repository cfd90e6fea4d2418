/*
 * Turns the embedded icon data into SVG text: each public function decodes one binary-data array,
 * with its stated byte size, as UTF-8 through the shared helper, so the editor can recolour and
 * build an icon from it.
 */
#include "ui/editor/HeaderIcons.h"

#include "ReboundaIconData.h"

namespace
{
juce::String text (const char* data, int size)
{
    // The size is passed, so decoding stops at the array's end and does not look for a terminating
    // zero.
    return juce::String::fromUTF8 (data, size);
}
} // namespace

namespace HeaderIcons
{
juce::String setup()
{
    return text (ReboundaIconData::gear_svg, ReboundaIconData::gear_svgSize);
}

juce::String help()
{
    return text (ReboundaIconData::speechbubblequestion_svg, ReboundaIconData::speechbubblequestion_svgSize);
}

juce::String palette()
{
    return text (ReboundaIconData::painterspalette_svg, ReboundaIconData::painterspalette_svgSize);
}

juce::String update()
{
    return text (ReboundaIconData::clockcirculararrow_svg, ReboundaIconData::clockcirculararrow_svgSize);
}

juce::String save()
{
    return text (ReboundaIconData::floppydisk_svg, ReboundaIconData::floppydisk_svgSize);
}
} // namespace HeaderIcons
