#pragma once

#include <juce_core/juce_core.h>

/** The SVG texts of the header's icon buttons. Each is a 24 x 24 drawing filled in white ("#FFFFFF"),
    so that the accent colour can be put in place of white when the icon is built. */
namespace HeaderIcons
{
/** A gear, for the "Setup" button. */
juce::String setup();

/** A speech bubble with a question mark, for the "Tool Tips" button. */
juce::String help();

/** A painter's palette, for the "Colours" button. */
juce::String palette();

/** A clock with a circular arrow, for the "Update" button. */
juce::String update();

/** A floppy disk, for the "Save" button. */
juce::String save();
} // namespace HeaderIcons
