#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Renders a component (with its children) headless at its own size. */
juce::Image renderComponent (juce::Component& component);

/** Renders a component over the editor's dark background and writes it as a PNG into the test output
    folder, for a person to look at. Returns the file written, or a null file when writing failed. */
juce::File writeComponentPng (juce::Component& component, const juce::String& fileName);

/** Whether two colours agree within a small tolerance per channel (anti-aliasing and premultiplied
    rounding). */
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 3);
