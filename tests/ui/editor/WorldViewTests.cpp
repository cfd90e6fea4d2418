/*
 * Checks the editor's world view. It covers how world coordinates map to screen pixels, where the
 * wall handles, the launch marker and the balls are painted, and what dragging those handles and
 * the marker does to parameters and to what the host hears. Tests render the editor to an image
 * and sample single pixels. Each pixel is compared with a colour worked out by compositing the
 * accent or pitch-class colour over black. SyntheticMouse drives the presses and drags,
 * HostRecorder logs the begin, value and end events the host receives, and engine.run processes a
 * block so that MIDI is played and parameter changes take effect.
 */
#include "ui/ComponentSnapshot.h"
#include "ui/SyntheticMouse.h"
#include "ui/editor/EditorFixture.h"

#include <ostream>

namespace
{
using E = MidiEvent;

/** The accent colour at alpha 0.4 over black, as a handle's middle shows it. */
juce::Colour handleColourOverBlack (juce::Colour accent)
{
    // Composites the accent at 40% alpha onto black; for example, a red channel of 255 comes out
    // near 102.
    return juce::Colours::black.overlaidWith (accent.withAlpha (0.4f));
}

class WorldViewTest : public EditorTest
{
protected:
    juce::Point<float> handleCentre (bool left, bool top)
    {
        const auto walls = engine.processor.getWallGeometry();
        // The flags pick one of the four wall ends from the processor's geometry; top ends lie at
        // wallTopY and bottom ends at wallBottomY.
        const auto x = left ? (top ? walls.leftTopX : walls.leftBottomX) : (top ? walls.rightTopX : walls.rightBottomX);
        return editor->worldToScreen (x, top ? PhysicsWorld::wallTopY : PhysicsWorld::wallBottomY);
    }

    juce::Point<float> markerCentre()
    {
        const auto launch = engine.processor.getLaunchPosition();
        // The y interpolates between wallTopY and wallBottomY by launch position, so 0 puts the
        // marker at the wall tops and 1 at the bottoms.
        return editor->worldToScreen (engine.processor.getLaunchMarkerX(),
                                      PhysicsWorld::wallTopY +
                                          launch * (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY));
    }

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        // Mapped points are fractional, so the nearest pixel is sampled; for example, x 161.9
        // reads column 162.
        return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    }

    /** Launches one ball from key 60 and returns its snapshot, as the editor will paint it. */
    BallSnapshot launchBall (int velocity)
    {
        engine.run ({ E::noteOn (1, 60, velocity, 0) });
        const auto balls = engine.processor.copyBallSnapshots();
        EXPECT_EQ (balls.size(), 1u);
        // Returns a default-built snapshot when no ball exists, so the test still reaches its own
        // expectations after the count is reported.
        return balls.empty() ? BallSnapshot {} : balls.front();
    }
};

struct HandleCase
{
    const char* name;
    bool left, top;
    juce::Point<float> centre;
};

void PrintTo (const HandleCase& c, std::ostream* os)
{
    *os << c.name;
}

class WallHandleTest : public WorldViewTest, public ::testing::WithParamInterface<HandleCase>
{
};
} // namespace

TEST_P (WallHandleTest, SitsOnItsWallEndAndIsDrawnThere)
{
    const auto& c = GetParam();
    const auto centre = handleCentre (c.left, c.top);

    EXPECT_NEAR (centre.x, c.centre.x, 0.1f);
    EXPECT_NEAR (centre.y, c.centre.y, 0.1f);

    const auto image = renderComponent (*editor);
    // Samples 10 px below the handle's centre, inside its fill, allowing 4 per channel.
    EXPECT_TRUE (coloursClose (pixelAt (image, centre + juce::Point<float> (0.0f, 10.0f)),
                               handleColourOverBlack (editor->getUiColour()), 4));
}

// Default preset: the top ends are at y 212.8 and the bottom ends at y 564.8. Both pairs are
// symmetric about x 400 (161.9 and 638.1, 342.9 and 457.1).
INSTANTIATE_TEST_SUITE_P (DefaultPreset, WallHandleTest,
                          ::testing::Values (HandleCase { "TopLeft", true, true, { 161.9f, 212.8f } },
                                             HandleCase { "TopRight", false, true, { 638.1f, 212.8f } },
                                             HandleCase { "BottomLeft", true, false, { 342.9f, 564.8f } },
                                             HandleCase { "BottomRight", false, false, { 457.1f, 564.8f } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (WorldViewTest, TheLaunchMarkerPointsRightFromBesideTheLeftWall)
{
    const auto centre = markerCentre();
    EXPECT_NEAR (centre.x, 219.0f, 0.1f);
    EXPECT_NEAR (centre.y, 388.8f, 0.1f);

    const auto image = renderComponent (*editor);
    const auto markerColour =
        juce::Colours::black.overlaidWith (juce::Colour (0xfff8f8ff).withAlpha ((juce::uint8) 0x66));
    // 3 px left of the centre lies inside the marker, drawn as 0xfff8f8ff at alpha 0x66.
    EXPECT_TRUE (coloursClose (pixelAt (image, centre + juce::Point<float> (-3.0f, 0.0f)), markerColour, 4));
    EXPECT_EQ (pixelAt (image, centre + juce::Point<float> (9.0f, 0.0f)), juce::Colours::black); // past its tip
}

TEST_F (WorldViewTest, TheWallsAreDrawnFromTheirGeometryBeforeTheFirstPreparation)
{
    // A processor that no host has prepared yet still has walls where its widths put them.
    LumovanceAudioProcessor unprepared;
    LumovanceAudioProcessorEditor view (unprepared, testEnvironment());
    const auto walls = unprepared.getWallGeometry();

    // With the centre at 3.2, the Default top width of 5 puts the left top end at 3.2 − 2.5 = 0.7.
    // The bottom width of 1.2 puts the right bottom end at 3.2 + 0.6 = 3.8.
    EXPECT_FLOAT_EQ (walls.leftTopX, 0.7f);
    EXPECT_FLOAT_EQ (walls.rightBottomX, 3.8f);

    const auto image = renderComponent (view);
    const auto topRight = view.worldToScreen (walls.rightTopX, PhysicsWorld::wallTopY);
    // Truncates rather than rounds the mapped point, then steps 10 px down into the handle.
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) topRight.x, (int) topRight.y + 10),
                               handleColourOverBlack (view.getUiColour()), 4));

    // The view is a local, so the processor must let go of it here before the view's destructor
    // runs at the end of scope.
    unprepared.editorBeingDeleted (&view);
}

TEST_F (WorldViewTest, DraggingATopHandleMovesTheWallAndTellsTheHostOnceAtMouseUp)
{
    HostRecorder host (engine.processor);
    SyntheticMouse mouse (*editor);

    // Pressed on the top-right handle, whose centre is at (638.1, 212.8).
    mouse.down ({ 638.0f, 213.0f });
    mouse.drag ({ 670.0f, 213.0f });
    mouse.drag ({ 700.0f, 213.0f });

    // The top ends span 476.2 px for 5 units, about 95.24 px per unit, with the centre 3.2 at x
    // 400. Screen x 700 is therefore 3.2 + 3.15 = 6.35, a width of 2 × 3.15 = 6.3.
    EXPECT_NEAR (engine.processor.getTopWidth(), 6.3f, 0.001f);
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", "); // nothing until the drag ends

    mouse.up ({ 700.0f, 213.0f });

    EXPECT_NEAR (parameterValue ("top_width"), 6.3f, 0.001f);
    EXPECT_NEAR (parameterValue ("bottom_width"), 1.2f, 0.001f);
    EXPECT_NEAR (engine.processor.getBottomWidth(), 1.2f, 0.001f);
    // At mouse-up both widths are sent, each in its own gesture and with the bottom first, though
    // the bottom width stays at 1.2. The numbers are the host's normalised values.
    EXPECT_EQ (host.events, (juce::StringArray { "begin bottom_width", "bottom_width 0.0933", "end bottom_width",
                                                 "begin top_width", "top_width 0.7733", "end top_width" }));

    // The walls move at the next block.
    engine.run();
    // rightTopX is the centre, 3.2, plus half of 6.3.
    EXPECT_NEAR (engine.processor.getWallGeometry().rightTopX, 3.2f + 3.15f, 0.001f);
}

TEST_F (WorldViewTest, DraggingABottomHandleShiftsBothWidths)
{
    SyntheticMouse mouse (*editor);

    mouse.down ({ 457.0f, 565.0f });
    mouse.drag ({ 500.0f, 565.0f });
    mouse.up ({ 500.0f, 565.0f });

    // Twice the handle's distance from the wall centre, rounded to two decimals.
    const auto moved = 2.0f * (editor->screenXToWorld (500.0f) - PhysicsWorld::wallCentreX);
    EXPECT_NEAR (parameterValue ("bottom_width"), std::round (moved * 100.0f) / 100.0f, 0.001f);
    // The top width moves with the bottom, keeping the Default gap of 5 − 1.2 = 3.8.
    EXPECT_NEAR (engine.processor.getTopWidth() - engine.processor.getBottomWidth(), 3.8f, 0.001f);
}

TEST_F (WorldViewTest, DraggingTheMarkerPastTheWallEndsStopsJustInside)
{
    HostRecorder host (engine.processor);
    SyntheticMouse mouse (*editor);

    mouse.down ({ 219.0f, 389.0f });
    mouse.drag ({ 219.0f, 0.0f });
    // Dragging to the screen's top edge stops launch_pos at 0.02, not 0, and dragging to the
    // bottom stops it at 0.98.
    EXPECT_NEAR (parameterValue ("launch_pos"), 0.02f, 0.0001f);

    mouse.drag ({ 219.0f, 600.0f });
    EXPECT_NEAR (parameterValue ("launch_pos"), 0.98f, 0.0001f);
    mouse.up ({ 219.0f, 600.0f });

    // One gesture around the whole drag; the widths are not touched.
    ASSERT_GE (host.events.size(), 4);
    EXPECT_EQ (host.events[0], "begin launch_pos");
    EXPECT_EQ (host.events[host.events.size() - 1], "end launch_pos");
    EXPECT_EQ (host.changedIds(), juce::StringArray { "launch_pos" });
    EXPECT_EQ (host.events.joinIntoString (",").indexOf ("begin"), 0);
    // The first event is the only begin; a search from index 1 finds none, so the whole drag was
    // one gesture.
    EXPECT_EQ (host.events.joinIntoString (",").indexOf (1, "begin"), -1);
}

TEST_F (WorldViewTest, APlainClickInTheWorldTellsTheHostNothing)
{
    HostRecorder host (engine.processor);
    SyntheticMouse mouse (*editor);

    mouse.click ({ 400.0f, 400.0f }); // empty space
    mouse.click ({ 638.0f, 213.0f }); // a handle pressed and released without moving
    mouse.click ({ 219.0f, 389.0f }); // the marker: its press opens a gesture, which the release closes

    // None of the three clicks sends the host any parameter value, and the top width keeps its
    // Default 5.
    EXPECT_EQ (host.changedIds(), juce::StringArray());
    EXPECT_NEAR (parameterValue ("top_width"), 5.0f, 0.001f);
}

TEST_F (WorldViewTest, ABallIsDrawnInItsPitchClassColourWithItsVelocityAsAlpha)
{
    const auto ball = launchBall (127);
    // Key 60 is pitch class 0, coloured 0xffff7777. Velocity 127 gives full alpha, so the centre
    // pixel is that colour within 2.
    ASSERT_EQ (ball.state.lastNote, 60);

    const auto image = renderComponent (*editor);
    const auto centre = editor->worldToScreen (ball.x, ball.y);
    EXPECT_TRUE (coloursClose (pixelAt (image, centre), juce::Colour (0xffff7777), 2))
        << pixelAt (image, centre).toString();

    writeComponentPng (*editor, "WorldView-one-ball.png");
}

TEST_F (WorldViewTest, ASofterBallIsDrawnFainter)
{
    const auto ball = launchBall (64);

    const auto image = renderComponent (*editor);
    const auto pixel = pixelAt (image, editor->worldToScreen (ball.x, ball.y));

    // sqrt (64 / 127) of the colour over black: alpha byte 181.
    EXPECT_TRUE (coloursClose (
        pixel, juce::Colours::black.overlaidWith (juce::Colour (0xffff7777).withAlpha ((juce::uint8) 181)), 2))
        << pixel.toString();
}

TEST_F (WorldViewTest, ABallWhoseLastBounceIsTakenIsNoLongerDrawn)
{
    engine.setParameter ("max_bounces", 0.0f); // two counted bounces
    engine.freezeWorld();
    const auto before = renderComponent (*editor);

    const auto ball = launchBall (127);
    const auto centre = editor->worldToScreen (ball.x, ball.y);
    const auto drawn = renderComponent (*editor);
    // A difference of more than 30 from the empty frame shows that the ball is painted at its
    // centre while it flies.
    ASSERT_FALSE (coloursClose (pixelAt (drawn, centre), pixelAt (before, centre), 30))
        << "the ball is drawn while it flies: " << pixelAt (drawn, centre).toString();
    writeComponentPng (*editor, "WorldView-before-last-bounce.png");

    // The first of its two counted bounces is its last one; it still sounds, but is no longer drawn.
    engine.bounce();
    engine.run();
    const auto balls = engine.processor.copyBallSnapshots();
    ASSERT_EQ (balls.size(), 1u);
    ASSERT_TRUE (balls.front().state.lastBounce);

    const auto after = renderComponent (*editor);
    // After its last bounce, the ball's pixel must equal the one rendered before the launch.
    EXPECT_EQ (pixelAt (after, centre), pixelAt (before, centre)) << pixelAt (after, centre).toString();
    writeComponentPng (*editor, "WorldView-last-bounce-not-drawn.png");
}

TEST_F (WorldViewTest, HiddenWallsLeaveNoWallPixelsButTheirHandlesStillDrag)
{
    engine.setParameter ("panic", 1.0f);

    const auto image = renderComponent (*editor);

    for (auto top : { true, false })
        for (auto left : { true, false })
            EXPECT_EQ (pixelAt (image, handleCentre (left, top)), juce::Colours::black) << left << top;

    const auto middleOfLeftWall = (handleCentre (true, true) + handleCentre (true, false)) * 0.5f;
    EXPECT_EQ (pixelAt (image, middleOfLeftWall), juce::Colours::black);

    SyntheticMouse mouse (*editor);
    // The drag starts at the same Default handle position and gives the same 6.3 top width as when
    // the walls are shown.
    mouse.down ({ 638.0f, 213.0f });
    mouse.drag ({ 700.0f, 213.0f });
    mouse.up ({ 700.0f, 213.0f });
    EXPECT_NEAR (parameterValue ("top_width"), 6.3f, 0.001f);

    writeComponentPng (*editor, "WorldView-walls-hidden.png");
}

namespace
{
struct InterruptedDrag
{
    const char* name;
    juce::Point<float> from, to;
    // The parameters the host must have been given values for, and the event it must have heard
    // last once the editor closes.
    juce::StringArray idsTold;
    const char* lastEvent;
};

void PrintTo (const InterruptedDrag& c, std::ostream* os)
{
    *os << c.name;
}

class EditorClosedDuringADragTest : public WorldViewTest, public ::testing::WithParamInterface<InterruptedDrag>
{
};
} // namespace

TEST_P (EditorClosedDuringADragTest, EndsTheDragAsTheMouseUpWouldHave)
{
    const auto& c = GetParam();
    HostRecorder host (engine.processor);

    {
        SyntheticMouse mouse (*editor);
        mouse.down (c.from);
        mouse.drag (c.to);
    }

    closeEditor(); // the host closes its window; the mouse-up never comes

    EXPECT_EQ (host.changedIds(), c.idsTold);
    ASSERT_FALSE (host.events.isEmpty());
    EXPECT_EQ (host.events[host.events.size() - 1], c.lastEvent);

    // Every gesture the host was told of has ended.
    for (const auto& event : host.events)
    {
        if (event.startsWith ("begin "))
        {
            // Each begin's matching end must come later in the list. A missing end has index −1,
            // which fails the check.
            EXPECT_GT (host.events.indexOf ("end " + event.fromFirstOccurrenceOf (" ", false, false)),
                       host.events.indexOf (event))
                << event;
        }
    }
}

// The marker drag sends launch_pos only. The top-handle drag sends both widths, bottom first, so
// it ends with the top width's end.
INSTANTIATE_TEST_SUITE_P (
    Drags, EditorClosedDuringADragTest,
    ::testing::Values (
        InterruptedDrag {
            "TheLaunchMarker", { 219.0f, 389.0f }, { 219.0f, 300.0f }, { "launch_pos" }, "end launch_pos" },
        InterruptedDrag {
            "ATopHandle", { 638.0f, 213.0f }, { 700.0f, 213.0f }, { "bottom_width", "top_width" }, "end top_width" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (WorldViewTest, TheMappingsAreEachOthersInverse)
{
    // Round-trips x values at, inside and outside the wall span; for example, 3.2 maps to screen x
    // 400 and back.
    for (auto wx : { -1.0f, 0.0f, 3.2f, 7.4f })
        EXPECT_NEAR (editor->screenXToWorld (editor->worldToScreen (wx, 0.0f).x), wx, 0.0001f);

    for (auto wy : { -0.5f, 0.5f, 10.5f, 12.0f })
        EXPECT_NEAR (editor->screenYToWorld (editor->worldToScreen (0.0f, wy).y), wy, 0.0001f);

    EXPECT_FLOAT_EQ (editor->screenYToWorld (0.0f), PhysicsWorld::maxY); // the header rows clamp to the top
    // A screen y far below the view clamps to minY.
    EXPECT_FLOAT_EQ (editor->screenYToWorld (2000.0f), PhysicsWorld::minY);
}

TEST (PitchClassColours, FollowTheTwelveClassesInEveryOctave)
{
    EXPECT_EQ (LumovanceAudioProcessorEditor::pitchClassColour (60), juce::Colour (0xffff7777));
    // Keys 0 and 60 share pitch class 0 and so share its colour. Key 71 is class 11 and key 69 is
    // class 9.
    EXPECT_EQ (LumovanceAudioProcessorEditor::pitchClassColour (0), juce::Colour (0xffff7777));
    EXPECT_EQ (LumovanceAudioProcessorEditor::pitchClassColour (71), juce::Colour (0xffff77ce));
    EXPECT_EQ (LumovanceAudioProcessorEditor::pitchClassColour (69), juce::Colour (0xff8888ff));
}
