/*
 * Builds framework mouse events by hand and calls the target component's handlers directly, so
 * tests can press, drag, release, scroll and hover without a window. down records the press
 * position and time and clears the drag flag. drag and up reuse those fields as the event's
 * mouse-down data, so they expect an earlier down on the same object. Wheel and hover events are
 * built separately, with no button held and a click count of zero.
 */
#include "ui/SyntheticMouse.h"

SyntheticMouse::SyntheticMouse (juce::Component& targetComponent)
    : target (targetComponent)
{
}

// Press, drag and release events all carry the left button, a click count of one, and the position
// and time stored by down; dragged tells the handler whether the pointer has left the press point.
juce::MouseEvent SyntheticMouse::makeEvent (juce::Point<float> position, bool dragged) const
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
                             downPosition, downTime, 1, dragged);
}

void SyntheticMouse::down (juce::Point<float> position)
{
    downPosition = position;
    downTime = juce::Time::getCurrentTime();
    wasDragged = false;
    target.mouseDown (makeEvent (position, false));
}

void SyntheticMouse::drag (juce::Point<float> position)
{
    // Once the pointer has moved away from the press point the flag stays set, even if it comes
    // back, so a drag back to the start still counts as a drag and the later up reports it too.
    wasDragged = wasDragged || position != downPosition;
    target.mouseDrag (makeEvent (position, wasDragged));
}

void SyntheticMouse::up (juce::Point<float> position)
{
    target.mouseUp (makeEvent (position, wasDragged));
}

// With no drag in between, wasDragged stays false and the handlers see a plain click.
void SyntheticMouse::click (juce::Point<float> position)
{
    down (position);
    up (position);
}

// The horizontal delta is zero and the reversed, smooth and inertial flags are off, so the handler
// receives a single plain vertical step.
void SyntheticMouse::wheel (float deltaY, juce::Point<float> position)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;

    // The event has no modifiers and a click count of zero, and its mouse-down position and time
    // are its own.
    auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                   juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
                                   position, juce::Time::getCurrentTime(), 0, false);
    target.mouseWheelMove (event, details);
}

// Hover events hold no button and have zero clicks; their mouse-down fields repeat the current
// position and time because no press is under way.
juce::MouseEvent SyntheticMouse::makeHoverEvent (juce::Point<float> position) const
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, 0, false);
}

void SyntheticMouse::move (juce::Point<float> position)
{
    target.mouseMove (makeHoverEvent (position));
}

void SyntheticMouse::exit (juce::Point<float> position)
{
    target.mouseExit (makeHoverEvent (position));
}
