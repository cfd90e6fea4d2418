#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Sends mouse gestures straight to one component's handlers, in that component's own coordinates, as
    the framework would deliver them; no window or display is needed. */
class SyntheticMouse final
{
public:
    explicit SyntheticMouse (juce::Component& targetComponent);

    void down (juce::Point<float> position);
    void drag (juce::Point<float> position);
    void up (juce::Point<float> position);

    /** A press and release at the same place. */
    void click (juce::Point<float> position);

    /** One wheel notch: positive is up, away from the user. */
    void wheel (float deltaY, juce::Point<float> position = {});

    /** The pointer moving over the component, or leaving it, with no button held. */
    void move (juce::Point<float> position);
    void exit (juce::Point<float> position);

private:
    juce::MouseEvent makeEvent (juce::Point<float> position, bool dragged) const;
    juce::MouseEvent makeHoverEvent (juce::Point<float> position) const;

    juce::Component& target;
    juce::Point<float> downPosition;
    juce::Time downTime;
    bool wasDragged = false;
};
