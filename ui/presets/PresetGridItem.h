#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One cell of the preset grid in display order: a tile or the divider before a new colour group.
    The component belongs to the browser's tile or divider list. */
struct PresetGridItem
{
    enum class Kind
    {
        divider,
        tile
    };

    Kind kind = Kind::tile;
    juce::Component* component = nullptr;
};
