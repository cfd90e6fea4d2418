#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Places the buttons of the header row that the preset and pattern browsers share: from the right,
    X, Delete, Rename and Load, with a small gap between each. Returns what is left of the row, at its
    left, for the browser's own title. */
juce::Rectangle<int> placeBrowserHeaderButtons (juce::Rectangle<int> header, juce::Component& loadButton,
                                                juce::Component& renameButton, juce::Component& deleteButton,
                                                juce::Component& closeButton);
