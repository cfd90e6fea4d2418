// The editor's world view: the mapping between world and pixels, painting, and dragging the walls and the marker.
#include "ui/editor/LumovanceAudioProcessorEditor.h"

#include <cmath>

juce::Point<float> LumovanceAudioProcessorEditor::worldToScreen (float wx, float wy) const noexcept
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // X spans the full width. Y is flipped and fitted below worldViewTop: minY lands on the bottom
    // edge and maxY on worldViewTop. For example, with height 500 and worldViewTop 100, a y
    // halfway up the world maps to 0.5 × 400 + 100 = 300.
    return { (wx - PhysicsWorld::minX) / (PhysicsWorld::maxX - PhysicsWorld::minX) * width,
             (1.0f - (wy - PhysicsWorld::minY) / (PhysicsWorld::maxY - PhysicsWorld::minY)) *
                     (height - (float) worldViewTop) +
                 (float) worldViewTop };
}

float LumovanceAudioProcessorEditor::screenXToWorld (float px) const noexcept
{
    // Inverse of the x mapping, with no clamping: a drag past either edge gives a value outside
    // minX to maxX.
    return px / (float) getWidth() * (PhysicsWorld::maxX - PhysicsWorld::minX) + PhysicsWorld::minX;
}

float LumovanceAudioProcessorEditor::screenYToWorld (float py) const noexcept
{
    const auto height = (float) getHeight();

    // With no view area below worldViewTop, minY is returned rather than dividing by zero or a
    // negative height.
    if (height <= (float) worldViewTop)
        return PhysicsWorld::minY;

    // The fraction is clamped, so a pointer above the view gives maxY and one below it gives minY.
    const auto t = juce::jlimit (0.0f, 1.0f, (py - (float) worldViewTop) / (height - (float) worldViewTop));
    return PhysicsWorld::minY + (PhysicsWorld::maxY - PhysicsWorld::minY) * (1.0f - t);
}

juce::Colour LumovanceAudioProcessorEditor::pitchClassColour (int note) noexcept
{
    static constexpr juce::uint32 colours[] = {
        0xffff7777, 0xffffa366, 0xffffce77, 0xffdede77, 0xffb3f56c, 0xff66df66,
        0xff66dfa3, 0xff77dede, 0xff66a3df, 0xff8888ff, 0xffb377de, 0xffff77ce
    };

    // Negative notes wrap too: -1 gives (-1 + 12) % 12 = 11, the same colour as 11 or 23; 60 gives
    // 0.
    return juce::Colour (colours[((note % 12) + 12) % 12]);
}

juce::Point<float> LumovanceAudioProcessorEditor::launchMarkerCentre() const noexcept
{
    const auto launchPosition = processor.getLaunchPosition();
    // The launch position is a fraction running from wallTopY (0) to wallBottomY (1); mouseDrag
    // writes it back clamped to 0.02 to 0.98.
    return worldToScreen (processor.getLaunchMarkerX(),
                          PhysicsWorld::wallTopY +
                              launchPosition * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
}

void LumovanceAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    {
        // The audio thread only tries this lock, so holding it for the copy never makes it wait.
        const juce::SpinLock::ScopedLockType lock (processor.getBallSnapshotLock());
        // The lock is held only for the copy; the balls are drawn from paintedBalls after it is
        // released.
        paintedBalls.clear();

        for (const auto& snapshot : processor.getBallSnapshotsUnlocked())
            if (! snapshot.state.lastBounce)
                paintedBalls.push_back (
                    { snapshot.x, snapshot.y, snapshot.radius, snapshot.state.velocity, snapshot.state.lastNote });
    }

    const auto width = (float) getWidth();

    for (const auto& ball : paintedBalls)
    {
        const auto centre = worldToScreen (ball.x, ball.y);
        // The radius is scaled by the horizontal factor only, so balls stay round whatever the
        // view's proportions.
        const auto r = ball.radius / (PhysicsWorld::maxX - PhysicsWorld::minX) * width;
        // Alpha grows with the square root of velocity and has a floor. Velocity 0 gives 0.18, or
        // 46 of 255; 32 gives √0.25 ≈ 0.50, or 128; 127 and above give 255.
        const auto alpha = juce::jlimit (0.18f, 1.0f, std::sqrt (juce::jlimit (0.0f, 1.0f, ball.velocity / 127.0f)));

        g.setColour (pitchClassColour (ball.lastNote).withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    }

    const auto marker = launchMarkerCentre();
    juce::Path triangle;
    // A triangle pointing right, 14 px wide and 18 tall, with its tip 7 px right of the marker
    // centre.
    triangle.addTriangle (marker.x - 7.0f, marker.y - 9.0f, marker.x + 7.0f, marker.y, marker.x - 7.0f,
                          marker.y + 9.0f);
    g.setColour (juce::Colour (0xfff8f8ff).withAlpha ((juce::uint8) 0x66));
    g.fillPath (triangle);

    // When the walls are hidden, the balls and the marker are still drawn.
    if (processor.getWallsHidden())
        return;

    // One consistent read: the ends always belong to the same rebuild.
    const auto walls = processor.getWallGeometry();
    const auto topLeft = worldToScreen (walls.leftTopX, PhysicsWorld::wallTopY);
    const auto bottomLeft = worldToScreen (walls.leftBottomX, PhysicsWorld::wallBottomY);
    const auto topRight = worldToScreen (walls.rightTopX, PhysicsWorld::wallTopY);
    const auto bottomRight = worldToScreen (walls.rightBottomX, PhysicsWorld::wallBottomY);

    g.setColour (uiColour);
    g.drawLine ({ topLeft, bottomLeft }, 4.0f);
    g.drawLine ({ topRight, bottomRight }, 4.0f);

    g.setColour (uiColour.withAlpha (0.4f));

    // End handles use the same radius that mouseDown uses to hit them.
    for (const auto& end : { topLeft, topRight, bottomLeft, bottomRight })
        g.fillEllipse (end.x - handleRadius, end.y - handleRadius, 2.0f * handleRadius, 2.0f * handleRadius);
}

void LumovanceAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.position;

    // The marker is tested first and with a 1.8× larger radius, so it wins over a wall end lying
    // near it.
    if (position.getDistanceFrom (launchMarkerCentre()) < 1.8f * handleRadius)
    {
        draggingLaunch = true;

        // One gesture for the whole drag, so that a host records it as one change.
        if (auto* parameter = processor.getParameterState().getParameter ("launch_pos"))
            parameter->beginChangeGesture();

        return;
    }

    const auto walls = processor.getWallGeometry();
    const auto near = [&] (float wx, float wy)
    { return position.getDistanceFrom (worldToScreen (wx, wy)) < handleRadius; };

    // Each end is tested on its own; when two ends overlap, both flags are set and both move
    // together.
    dragTopLeft = near (walls.leftTopX, PhysicsWorld::wallTopY);
    dragTopRight = near (walls.rightTopX, PhysicsWorld::wallTopY);
    dragBottomLeft = near (walls.leftBottomX, PhysicsWorld::wallBottomY);
    dragBottomRight = near (walls.rightBottomX, PhysicsWorld::wallBottomY);
}

void LumovanceAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingLaunch)
    {
        // The pointer's y is taken to world space, then to a fraction between the wall ends, the
        // inverse of launchMarkerCentre.
        const auto worldY = screenYToWorld (e.position.y);
        const auto f = juce::jlimit (
            0.02f, 0.98f, (worldY - PhysicsWorld::wallTopY) / (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
        processor.setLaunchPosition (f);
        repaint();
        return;
    }

    if (! isDraggingAWall())
        return;

    const auto x = screenXToWorld (e.position.x);
    const auto centre = PhysicsWorld::wallCentreX;

    // A width is twice the distance from wallCentreX, and the left handles mirror the right ones.
    // With the centre at 0, x = 0.3 on a right handle or x = -0.3 on a left handle both give 0.6.
    if (dragTopRight)
        processor.setTopWidth (2.0f * (x - centre));

    if (dragTopLeft)
        processor.setTopWidth (2.0f * (centre - x));

    if (dragBottomRight)
        processor.moveBottomWidth (2.0f * (x - centre));

    if (dragBottomLeft)
        processor.moveBottomWidth (2.0f * (centre - x));

    // Set only once a wall drag has changed a width, so finishDrag notifies the host only then.
    wallsMoved = true;
    repaint();
}

void LumovanceAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    finishDrag();
}

void LumovanceAudioProcessorEditor::finishDrag()
{
    // Closes the gesture that mouseDown opened on the launch parameter.
    if (draggingLaunch)
        if (auto* parameter = processor.getParameterState().getParameter ("launch_pos"))
            parameter->endChangeGesture();

    // Only a wall drag tells the host of the widths it left: a plain click must not mark the
    // project as changed or write automation.
    if (wallsMoved)
    {
        setParameterFromDrag ("bottom_width", processor.getBottomWidth());
        setParameterFromDrag ("top_width", processor.getTopWidth());
    }

    // Every drag flag is cleared, so the next mouseDown starts from no drag.
    dragTopLeft = dragTopRight = dragBottomLeft = dragBottomRight = false;
    draggingLaunch = false;
    wallsMoved = false;
}

bool LumovanceAudioProcessorEditor::isDraggingAWall() const noexcept
{
    return dragTopLeft || dragTopRight || dragBottomLeft || dragBottomRight;
}

void LumovanceAudioProcessorEditor::setParameterFromDrag (const juce::String& id, float value)
{
    // An unknown id does nothing. The value is snapped to a legal value, then normalised, and sent
    // inside its own gesture, so each width reaches the host as one change.
    if (auto* parameter = processor.getParameterState().getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }
}
