#pragma once

#include "ui/ChildControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Only the double-click event, which the framework sends after the second release. */
inline void sendDoubleClickEvent (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &button, &button, now, centre, now, 2, false);
    button.mouseDoubleClick (event);
}

/** A double click on a button as the framework delivers one: two clicks, then the double-click event
    that follows the second release. Works without a display. */
inline void doubleClickButton (juce::Button& button)
{
    clickButton (button);
    clickButton (button);
    sendDoubleClickEvent (button);
}
