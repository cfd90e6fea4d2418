#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Starts a new colour group in the preset grid. It draws nothing; it only takes a thin row. */
class ColourDividerComponent final : public juce::Component
{
public:
    ColourDividerComponent() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourDividerComponent)
};
