/*
 * Tests the processor's Box2D world: the funnel walls and their edge fixtures, how the width and
 * launch-position setters clamp and when they take effect, ball bodies and launch impulses, the
 * spawn overlap check, and how hidden walls, ball-to-ball collisions, restitution and gravity
 * reach the world. The fixture prepares a processor and then drives the world by hand. Its helpers
 * create ball bodies, attach a BallState that the fixture owns, and step the world at 1/120 s.
 * Settings posted on the processor show in the world only after runOneBlock, which applies pending
 * changes and rebuilds flagged walls, or after prepareToPlay rebuilds the walls.
 */
#include "engine/LumovanceAudioProcessor.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Mass of a circle of radius 0.15 at density 1, the values BallBodyAndFixture checks on the
// fixture: pi times 0.0225, about 0.0707.
constexpr float ballMass = 3.14159265f * 0.15f * 0.15f;

/** What the audio thread does to the world at the start of a block, before any ball is processed;
    these tests own their ball bodies, so they do not run the block flow itself. */
void runOneBlock (LumovanceAudioProcessor& processor)
{
    auto& physics = flowOf (processor).getPhysics();
    physics.applyPendingChanges (true);

    // Walls are rebuilt only when a change flagged them. Consuming the flag clears it, so the next
    // block rebuilds nothing unless another change arrives.
    if (physics.consumeWallsDirty())
        physics.buildWalls();
}

/** A prepared processor whose world the test steps itself. */
class PhysicsWorldTest : public ::testing::Test
{
protected:
    // The world exists only once the processor is prepared
    // (LoadingWorksBeforeAndAfterTheWorldExists checks that it is absent before), so every fixture
    // test starts from a prepared processor.
    void SetUp() override { processor.prepareToPlay (48000.0, 512); }

    // Dereferences the world pointer, so it is valid only after SetUp has prepared the processor.
    b2World& world() { return *flowOf (processor).getPhysics().getWorld(); }

    /** A ball at the launch point, as the block flow makes one. */
    b2Body* launchBall (int velocity = 100)
    {
        auto* body = processor.createBallBody();
        // The BallState pointer set here is what stateOf reads back to see hitPending. A body made
        // by createBallBody alone carries null user data.
        body->SetUserData (newState());
        // The default key velocity of 100 gives the "fixed" and "dynamic" speeds listed in
        // LaunchImpulseSpeeds.
        processor.applyLaunchImpulse (*body, velocity);
        return body;
    }

    /** A ball at rest at (x, y), owned by a BallState. */
    b2Body* ballAt (float x, float y)
    {
        auto* body = processor.createBallBody();
        // Moves the body away from the spawn point createBallBody chose. It starts with zero
        // velocity, so only gravity moves it until a test sets one.
        body->SetTransform (b2Vec2 (x, y), 0.0f);
        body->SetUserData (newState());
        return body;
    }

    // Each step is 1/120 s with 6 velocity and 2 position iterations, so step (12) is 0.1 s and
    // step (20) is one sixth of a second. The gravity and collision expectations are worked out
    // from these times.
    void step (int count)
    {
        for (int i = 0; i < count; ++i)
            world().Step (1.0f / 120.0f, 6, 2);
    }

    void runOneBlock() { ::runOneBlock (processor); }

    void setParameter (const juce::String& id, float value)
    {
        auto* p = processor.getParameterState().getParameter (id);
        // Parameters take normalised values, so the plain value, given in the parameter's own
        // units, is converted first.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Valid only for bodies made through launchBall or ballAt; for any other body the null user
    // data pointer would be dereferenced.
    static BallState& stateOf (b2Body* body) { return *static_cast<BallState*> (body->GetUserData()); }

    static float rightWallXAt (const PhysicsWorld& physics, float y)
    {
        // Interpolates linearly along the right wall between its top and bottom x, by the fraction
        // t of the way from wallTopY to wallBottomY. Halfway down, with the construction widths, x
        // is (5.7 + 3.8) / 2 = 4.75. A y outside the two limits extrapolates along the same line.
        const auto t = (y - PhysicsWorld::wallTopY) / (PhysicsWorld::wallBottomY - PhysicsWorld::wallTopY);
        return physics.getWallGeometry().rightTopX +
               t * (physics.getWallGeometry().rightBottomX - physics.getWallGeometry().rightTopX);
    }

    // Declared before the processor, so the processor and its world are destroyed first and no
    // body outlives the BallState its user data points to.
    std::vector<std::unique_ptr<BallState>> states;
    LumovanceAudioProcessor processor;

private:
    BallState* newState()
    {
        // unique_ptr keeps each BallState at a fixed address when the vector grows, so earlier
        // bodies keep valid user data.
        states.push_back (std::make_unique<BallState>());
        return states.back().get();
    }
};

void expectPoint (const b2Vec2& actual, float x, float y)
{
    EXPECT_NEAR (actual.x, x, 1.0e-4f);
    EXPECT_NEAR (actual.y, y, 1.0e-4f);
}
} // namespace

//==============================================================================
TEST_F (PhysicsWorldTest, WallsOfTheConstructionWidths)
{
    const auto& physics = flowOf (processor).getPhysics();

    // The construction widths: top 5.0 (5.7 - 0.7) and bottom 1.2 (3.8 - 2.6), both centred on x
    // 3.2.
    EXPECT_NEAR (physics.getWallGeometry().leftTopX, 0.7f, 1.0e-5f);
    EXPECT_NEAR (physics.getWallGeometry().leftBottomX, 2.6f, 1.0e-5f);
    EXPECT_NEAR (physics.getWallGeometry().rightTopX, 5.7f, 1.0e-5f);
    EXPECT_NEAR (physics.getWallGeometry().rightBottomX, 3.8f, 1.0e-5f);

    struct Wall
    {
        b2Body* body;
        float bottomX, x11;
    };

    // Each edge runs from its bottom point at y 0.5, past the top at y 10.5, up to y 11. The wall
    // moves 0.19 in x per unit of y, so at y 11 the left wall is at 0.7 - 0.095 = 0.605 and the
    // right at 5.7 + 0.095 = 5.795.
    for (auto wall :
         { Wall { physics.getLeftWallBody(), 2.6f, 0.605f }, Wall { physics.getRightWallBody(), 3.8f, 5.795f } })
    {
        ASSERT_NE (wall.body, nullptr);
        EXPECT_EQ (wall.body->GetType(), b2_staticBody);
        EXPECT_EQ (wall.body->GetUserData(), nullptr);
        expectPoint (wall.body->GetPosition(), 0.0f, 0.0f);

        auto* fixture = wall.body->GetFixtureList();
        ASSERT_NE (fixture, nullptr);
        EXPECT_EQ (fixture->GetNext(), nullptr);
        ASSERT_EQ (fixture->GetType(), b2Shape::e_edge);

        auto* edge = static_cast<b2EdgeShape*> (fixture->GetShape());
        expectPoint (edge->m_vertex1, wall.bottomX, 0.5f);
        expectPoint (edge->m_vertex2, wall.x11, 11.0f);
        // Without ghost vertices each edge collides as a lone segment.
        EXPECT_FALSE (edge->m_hasVertex0);
        EXPECT_FALSE (edge->m_hasVertex3);

        // Restitution stays 0 on the walls whatever the ball restitution is set to, as
        // RestitutionReachesLiveAndNewBallsButNotWalls shows.
        EXPECT_FLOAT_EQ (fixture->GetFriction(), 0.2f);
        EXPECT_FLOAT_EQ (fixture->GetRestitution(), 0.0f);
        EXPECT_FLOAT_EQ (fixture->GetDensity(), 0.0f);
        EXPECT_FALSE (fixture->IsSensor());
        // Walls are in category 0x0001 and accept every category. Balls are in 0x0002 and by
        // default accept only 0x0001, so by default balls meet the walls but not each other.
        EXPECT_EQ (fixture->GetFilterData().categoryBits, 0x0001);
        EXPECT_EQ (fixture->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ (fixture->GetFilterData().groupIndex, 0);
    }
}

TEST_F (PhysicsWorldTest, WidthChangesWaitForTheNextRebuild)
{
    // The new width is stored, but the walls keep their old geometry and edge until a rebuild.
    processor.setTopWidth (3.0f);

    EXPECT_NEAR (processor.getWallGeometry().leftTopX, 0.7f, 1.0e-5f);
    auto* edge =
        static_cast<b2EdgeShape*> (flowOf (processor).getPhysics().getLeftWallBody()->GetFixtureList()->GetShape());
    expectPoint (edge->m_vertex2, 0.605f, 11.0f);

    // prepareToPlay rebuilds the walls from the stored widths. A top width of 3.0 around the
    // centre 3.2 puts the left top at 3.2 - 1.5 = 1.7.
    processor.prepareToPlay (48000.0, 512);

    EXPECT_NEAR (processor.getWallGeometry().leftTopX, 1.7f, 1.0e-5f);
}

//==============================================================================
TEST (PhysicsWidths, ClampToTheWorldAndAlwaysRaiseWallsDirty)
{
    struct Case
    {
        const char* what;
        // Pointers to member functions let one loop drive both the top and the bottom width
        // setter, each with its matching getter.
        void (LumovanceAudioProcessor::*set) (float) noexcept;
        float (LumovanceAudioProcessor::*get)() const noexcept;
        float value, stored;
    };

    // Both widths clamp to [0.5, 7.2]: 8 stores 7.2, while 0.1 and -3 store 0.5. Setting the value
    // already held (top 5.0 and bottom 1.2 at construction) still raises the dirty flag.
    const Case cases[] = {
        { "top 8", &LumovanceAudioProcessor::setTopWidth, &LumovanceAudioProcessor::getTopWidth, 8.0f, 7.2f },
        { "top 0.1", &LumovanceAudioProcessor::setTopWidth, &LumovanceAudioProcessor::getTopWidth, 0.1f, 0.5f },
        { "top unchanged", &LumovanceAudioProcessor::setTopWidth, &LumovanceAudioProcessor::getTopWidth, 5.0f, 5.0f },
        { "top 7.2", &LumovanceAudioProcessor::setTopWidth, &LumovanceAudioProcessor::getTopWidth, 7.2f, 7.2f },
        { "bottom 8", &LumovanceAudioProcessor::setBottomWidth, &LumovanceAudioProcessor::getBottomWidth, 8.0f, 7.2f },
        { "bottom -3", &LumovanceAudioProcessor::setBottomWidth, &LumovanceAudioProcessor::getBottomWidth, -3.0f,
          0.5f },
        { "bottom unchanged", &LumovanceAudioProcessor::setBottomWidth, &LumovanceAudioProcessor::getBottomWidth, 1.2f,
          1.2f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh, unprepared processor per case, so the dirty flag starts cleared and only this
        // setter can raise it.
        LumovanceAudioProcessor processor;
        ASSERT_FALSE (flowOf (processor).getPhysics().areWallsDirty());

        (processor.*c.set) (c.value);

        EXPECT_NEAR ((processor.*c.get)(), c.stored, 1.0e-6f);
        // Consuming returns the flag and clears it, as the next check shows.
        EXPECT_TRUE (flowOf (processor).getPhysics().consumeWallsDirty());
        EXPECT_FALSE (flowOf (processor).getPhysics().areWallsDirty());
    }

    // The upper clamp limit in the cases is the world's maximum wall width.
    EXPECT_NEAR (PhysicsWorld::maxWallWidth(), 7.2f, 1.0e-6f);
}

TEST (PhysicsWidths, MoveBottomWidthShiftsBothWithinTheirLimits)
{
    struct Case
    {
        float top, bottom, target, expectedBottom, expectedTop;
    };

    // Moving the bottom width shifts the top by the same amount, limited so that neither leaves
    // [0.5, 7.2]. From 1.2 to 3.0 is +1.8, giving a top of 6.8. A move to 6.0 would take the top
    // to 9.8, so it stops at +2.2 with bottom 3.4 and top 7.2. A move to 0.0 stops at -0.7 with
    // bottom 0.5 and top 4.3. With top 1.0 only -0.5 is possible, so bottom 3.0 becomes 2.5.
    const Case cases[] = {
        { 5.0f, 1.2f, 3.0f, 3.0f, 6.8f }, { 5.0f, 1.2f, 6.0f, 3.4f, 7.2f }, // the top width stops at the maximum
        { 5.0f, 1.2f, 0.0f, 0.5f, 4.3f },                                   // the bottom width stops at the minimum
        { 5.0f, 1.2f, 1.2f, 1.2f, 5.0f }, { 1.0f, 3.0f, 0.0f, 2.5f, 0.5f }, // here the top width stops first
        { 7.2f, 7.2f, 9.0f, 7.2f, 7.2f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "top " << c.top << " bottom " << c.bottom << " to " << c.target);
        LumovanceAudioProcessor processor;
        processor.setTopWidth (c.top);
        processor.setBottomWidth (c.bottom);
        // Clears the flag raised by the two setters, so the dirty check below shows that
        // moveBottomWidth raises it itself, even in the last case where nothing moves.
        flowOf (processor).getPhysics().consumeWallsDirty();

        processor.moveBottomWidth (c.target);

        EXPECT_NEAR (processor.getBottomWidth(), c.expectedBottom, 1.0e-5f);
        EXPECT_NEAR (processor.getTopWidth(), c.expectedTop, 1.0e-5f);
        EXPECT_TRUE (flowOf (processor).getPhysics().areWallsDirty());
    }
}

//==============================================================================
TEST_F (PhysicsWorldTest, LaunchPointFollowsTheLaunchPosition)
{
    struct Case
    {
        float launchPos, x, y, markerX;
    };

    // With the construction widths the left wall runs from x 0.7 at y 10.5 to x 2.6 at y 0.5.
    const Case cases[] = {
        { 0.5f, 1.9f, 5.5f, 1.3f },
        { 0.05f, 1.045f, 10.0f, 0.445f },
        { 0.0f, 0.95f, 10.5f, 0.35f },
        { 1.0f, 2.85f, 0.5f, 2.25f },
    };

    for (auto& c : cases)
    {
        // launch_pos from 0 to 1 maps y from 10.5 down to 0.5, so y = 10.5 - 10 * pos. The spawn x
        // lies 0.25 right of the left wall at that height and the marker 0.35 left of it. At 0.5,
        // y is 5.5, the wall is at 2.6 - 0.19 * 5 = 1.65, the spawn at 1.9 and the marker at 1.3.
        SCOPED_TRACE (c.launchPos);
        setParameter ("launch_pos", c.launchPos);

        EXPECT_NEAR (processor.getLaunchY(), c.y, 1.0e-4f);
        EXPECT_NEAR (processor.getSpawnX(), c.x, 1.0e-4f);
        EXPECT_NEAR (processor.getLaunchMarkerX(), c.markerX, 1.0e-4f);
        // A new ball body starts at the current spawn point without a block having run.
        expectPoint (processor.createBallBody()->GetPosition(), c.x, c.y);
    }
}

TEST_F (PhysicsWorldTest, SetLaunchPositionClampsAndSnapsToTheStep)
{
    struct Case
    {
        float value, stored;
    };

    // Stored positions are clamped to [0, 1] and rounded to steps of 0.01: 0.333 becomes 0.33,
    // 0.757 rounds up to 0.76, and 1.5 stops at 1.0.
    const Case cases[] = { { 0.333f, 0.33f }, { 0.757f, 0.76f }, { 1.5f, 1.0f }, { -0.2f, 0.0f }, { 0.05f, 0.05f } };

    for (auto& c : cases)
    {
        processor.setLaunchPosition (c.value);
        EXPECT_NEAR (processor.getLaunchPosition(), c.stored, 1.0e-5f) << c.value;
    }
}

TEST_F (PhysicsWorldTest, BallBodyAndFixture)
{
    // A bare body with no BallState; the test reads only the body and its fixture.
    auto* body = processor.createBallBody();

    EXPECT_EQ (body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ (body->GetAngle(), 0.0f);
    EXPECT_FLOAT_EQ (body->GetLinearVelocity().Length(), 0.0f);
    EXPECT_FLOAT_EQ (body->GetGravityScale(), 1.0f);
    EXPECT_FALSE (body->IsBullet());
    EXPECT_FALSE (body->IsFixedRotation());
    EXPECT_TRUE (body->IsAwake());
    // The mass follows from the fixture's radius of 0.15 and density of 1.
    EXPECT_NEAR (body->GetMass(), ballMass, 1.0e-6f);

    auto* fixture = body->GetFixtureList();
    ASSERT_EQ (fixture->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ (fixture->GetShape()->m_radius, 0.15f);
    EXPECT_FLOAT_EQ (fixture->GetDensity(), 1.0f);
    EXPECT_FLOAT_EQ (fixture->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ (fixture->GetRestitution(), 0.95f); // the Default preset's bounce
    EXPECT_FALSE (fixture->IsSensor());
    // Category 0x0002 with mask 0x0001 lets the ball collide only with the walls while ball
    // collisions are off.
    EXPECT_EQ (fixture->GetFilterData().categoryBits, 0x0002);
    EXPECT_EQ (fixture->GetFilterData().maskBits, 0x0001);
    EXPECT_EQ (fixture->GetFilterData().groupIndex, 0);
}

TEST_F (PhysicsWorldTest, LaunchImpulseSpeeds)
{
    struct Case
    {
        const char* what;
        bool dynamic;
        float strength;
        int keyVelocity;
        float speed;
    };

    // Fixed mode gives the same speed whatever the key velocity, while dynamic mode scales with
    // the key, so 14 launches far slower than 100. Speed is the impulse divided by ballMass. The
    // tolerance is therefore relative for the full-strength case, about 905 per second, and 0.01
    // for the rest.
    const Case cases[] = {
        { "fixed", false, 100.0f, 100, 33.16f },
        { "fixed ignores the key", false, 100.0f, 10, 33.16f },
        { "dynamic", true, 100.0f, 100, 50.53f },
        { "dynamic soft key", true, 100.0f, 14, 7.07f },
        { "dynamic at full strength", true, 127.0f, 64, 64.0f / ballMass },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both settings reach launchBall directly, without a block.
        processor.setDynamicVelocity (c.dynamic);
        processor.setLaunchImpulse (c.strength);

        auto* body = launchBall (c.keyVelocity);

        EXPECT_NEAR (body->GetLinearVelocity().x, c.speed, std::max (0.01f, c.speed * 1.0e-5f));
        // The impulse points along +x through the centre, so it gives no vertical speed and no
        // spin.
        EXPECT_FLOAT_EQ (body->GetLinearVelocity().y, 0.0f);
        EXPECT_FLOAT_EQ (body->GetAngularVelocity(), 0.0f);
    }

    // Dynamic launch at strength 127 pushes with exactly the key velocity.
    processor.setDynamicVelocity (true);
    processor.setLaunchImpulse (127.0f);
    auto* body = launchBall (90);
    // Momentum, the velocity times the mass, equals the key velocity here, because at strength 127
    // the impulse is the key velocity itself.
    EXPECT_NEAR (body->GetLinearVelocity().x * body->GetMass(), 90.0f, 1.0e-3f);
}

//==============================================================================
TEST (PhysicsOverlap, SpawnNeedsCentresCloserThanTwoRadii)
{
    struct Case
    {
        const char* what;
        float dx, dy;
        bool otherIsBall;
        bool clear;
    };

    // Centres must be at least two radii apart, so balls that would merely touch count as clear.
    const auto twoRadii = 2.0f * PhysicsWorld::ballRadius;

    // Exactly two radii counts as clear and 0.001 closer does not. A body without a BallState
    // never blocks, however close it is.
    const Case cases[] = {
        { "exactly two radii apart", twoRadii, 0.0f, true, true },
        { "exactly two radii apart upwards", 0.0f, twoRadii, true, true },
        { "slightly closer", twoRadii - 0.001f, 0.0f, true, false },
        { "on the same spot", 0.0f, 0.0f, true, false },
        { "far away", 1.0f, 0.0f, true, true },
        { "a body without a ball state", 0.1f, 0.0f, false, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor per case, so no body from an earlier case lies near the origin.
        LumovanceAudioProcessor fresh;
        fresh.prepareToPlay (48000.0, 512);
        BallState askingState, otherState;

        // At the origin the offsets are the exact float distances; the walls are far off.
        auto* asking = fresh.createBallBody();
        asking->SetTransform (b2Vec2 (0.0f, 0.0f), 0.0f);
        asking->SetUserData (&askingState);

        auto* other = fresh.createBallBody();
        other->SetTransform (b2Vec2 (c.dx, c.dy), 0.0f);

        if (c.otherIsBall)
            other->SetUserData (&otherState);

        EXPECT_EQ (fresh.spawnPositionClear (*asking), c.clear);
    }
}

TEST_F (PhysicsWorldTest, SpawnBesideTheWallIsClear)
{
    // The spawn point lies 0.25 from the left wall, the radius is 0.15, and a body without a
    // BallState does not block, so the wall leaves the spawn clear.
    auto* ball = ballAt (processor.getSpawnX(), processor.getLaunchY());

    EXPECT_TRUE (processor.spawnPositionClear (*ball));
}

//==============================================================================
TEST_F (PhysicsWorldTest, SolidWallsBounceAndMarkAHit)
{
    // Launched towards +x, the ball reaches the right wall within 20 steps. It stays on the inside
    // and its BallState records the hit.
    auto* ball = launchBall();
    step (20);

    EXPECT_TRUE (stateOf (ball).hitPending);
    EXPECT_LT (ball->GetPosition().x, rightWallXAt (flowOf (processor).getPhysics(), ball->GetPosition().y));
}

TEST_F (PhysicsWorldTest, HiddenWallsLetBallsThroughUnmarkedUntilShownAgain)
{
    processor.setWallsHidden (true);
    EXPECT_TRUE (processor.getWallsHidden());
    // The hide request is only posted. The block turns the wall fixtures into sensors, which
    // detect overlap but give no collision response.
    runOneBlock();
    ASSERT_TRUE (flowOf (processor).getPhysics().areWallsSensors());
    EXPECT_TRUE (flowOf (processor).getPhysics().getRightWallBody()->GetFixtureList()->IsSensor());

    auto* passing = launchBall();
    step (20);

    // Passing through a sensor wall neither bounces the ball nor marks a hit.
    EXPECT_FALSE (stateOf (passing).hitPending);
    EXPECT_GT (passing->GetPosition().x, rightWallXAt (flowOf (processor).getPhysics(), passing->GetPosition().y));

    processor.setWallsHidden (false);
    // Showing the walls again also goes through the next block.
    runOneBlock();
    ASSERT_FALSE (flowOf (processor).getPhysics().areWallsSensors());
    EXPECT_FALSE (flowOf (processor).getPhysics().getRightWallBody()->GetFixtureList()->IsSensor());

    auto* bouncing = launchBall();
    step (20);

    EXPECT_TRUE (stateOf (bouncing).hitPending);
    EXPECT_LT (bouncing->GetPosition().x, rightWallXAt (flowOf (processor).getPhysics(), bouncing->GetPosition().y));
}

TEST_F (PhysicsWorldTest, ARebuildWhileHiddenKeepsTheWallsHidden)
{
    processor.setWallsHidden (true);
    runOneBlock();
    ASSERT_TRUE (flowOf (processor).getPhysics().areWallsSensors());

    // prepareToPlay rebuilds the walls, and the rebuild keeps them as sensors because the hidden
    // setting is kept.
    processor.prepareToPlay (48000.0, 512);

    EXPECT_TRUE (flowOf (processor).getPhysics().areWallsSensors());
    EXPECT_TRUE (flowOf (processor).getPhysics().getRightWallBody()->GetFixtureList()->IsSensor());
    EXPECT_TRUE (processor.getWallsHidden());

    processor.setWallsHidden (false);
    // Both changes are applied in one block: the pending changes first, then the rebuild for the
    // new width. The rebuilt walls come out solid.
    processor.setTopWidth (3.0f);
    runOneBlock();

    EXPECT_FALSE (flowOf (processor).getPhysics().areWallsSensors());
    EXPECT_FALSE (flowOf (processor).getPhysics().getRightWallBody()->GetFixtureList()->IsSensor());
}

TEST_F (PhysicsWorldTest, BallsCollideWithEachOtherOnlyWhenSwitchedOn)
{
    for (bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        processor.setBallCollisions (on);
        EXPECT_EQ (processor.getBallCollisions(), on);

        // Two balls in the middle of the funnel, heading for each other.
        auto* a = ballAt (3.0f, 8.0f);
        // The balls are 0.6 apart, so the gap between their surfaces is 0.3. Closing at 10 per
        // second they meet after 0.03 s, well within 12 steps (0.1 s).
        auto* b = ballAt (3.6f, 8.0f);
        // The block carries the collision setting over to balls already in the world.
        runOneBlock();

        a->SetLinearVelocity (b2Vec2 (5.0f, 0.0f));
        b->SetLinearVelocity (b2Vec2 (-5.0f, 0.0f));

        // With collisions on, the mask adds the ball category 0x0002 to the wall category.
        const uint16_t mask = on ? 0x0003 : 0x0001;
        EXPECT_EQ (a->GetFixtureList()->GetFilterData().maskBits, mask);
        EXPECT_EQ (a->GetFixtureList()->GetFilterData().categoryBits, 0x0002);
        EXPECT_EQ (stateOf (a).collisionEnabled, 0);

        step (12);

        EXPECT_EQ (stateOf (a).hitPending, on);
        EXPECT_EQ (stateOf (b).hitPending, on);
        // Without collisions each ball moves 0.5 in 0.1 s, leaving a at 3.5 and b at 3.1, so their
        // order swaps.
        EXPECT_EQ (a->GetPosition().x < b->GetPosition().x, on); // without collisions they pass through

        // Destroyed so that the next pass's balls, made at the same spots, do not meet these.
        world().DestroyBody (a);
        world().DestroyBody (b);
    }
}

TEST_F (PhysicsWorldTest, BallCollisionsLeaveBodiesWithoutABallStateAlone)
{
    auto* plain = processor.createBallBody();

    processor.setBallCollisions (true);
    runOneBlock();

    // A body without a BallState keeps the walls-only mask when ball collisions are switched on.
    EXPECT_EQ (plain->GetFixtureList()->GetFilterData().maskBits, 0x0001);
}

TEST_F (PhysicsWorldTest, RestitutionReachesLiveAndNewBallsButNotWalls)
{
    auto* live = launchBall();

    processor.setRestitution (0.9f);
    // The getter returns a double. Comparing it with the float widened to double shows that the
    // value is kept as that float.
    EXPECT_EQ (processor.getRestitution(), (double) 0.9f);
    runOneBlock();

    // The live ball takes the new restitution through the block; a ball created afterwards gets it
    // at creation.
    EXPECT_FLOAT_EQ (live->GetFixtureList()->GetRestitution(), 0.9f);
    EXPECT_FLOAT_EQ (processor.createBallBody()->GetFixtureList()->GetRestitution(), 0.9f);
    // The walls stay at 0. Box2D mixes restitution as the larger of the two fixtures' values, so
    // the ball's value governs each bounce.
    EXPECT_FLOAT_EQ (flowOf (processor).getPhysics().getLeftWallBody()->GetFixtureList()->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ (flowOf (processor).getPhysics().getRightWallBody()->GetFixtureList()->GetRestitution(), 0.0f);
}

TEST (PhysicsBounce, LeavesAtTheBallsRestitution)
{
    // A ball dropped straight onto a flat edge leaves it at restitution times its arrival speed.
    for (float r : { 0.5f, 0.9f })
    {
        SCOPED_TRACE (r);
        LumovanceAudioProcessor fresh;
        fresh.prepareToPlay (48000.0, 512);
        fresh.setRestitution (r);
        // With gravity at 0 the bounce is the only change to the ball's velocity, so its speed
        // afterwards is restitution times 10.
        fresh.setGravity (0.0f);
        // Calls the free function, because this test uses its own processor rather than the
        // fixture's.
        runOneBlock (fresh);

        auto& w = *flowOf (fresh).getPhysics().getWorld();
        b2BodyDef floorDef;
        auto* floor = w.CreateBody (&floorDef);
        b2EdgeShape edge;
        // A floor far from the funnel, at y -10, so the walls play no part.
        edge.Set (b2Vec2 (-20.0f, -10.0f), b2Vec2 (-10.0f, -10.0f));
        floor->CreateFixture (&edge, 0.0f);

        BallState state;
        auto* ball = fresh.createBallBody();
        ball->SetUserData (&state);
        // One unit above the floor the gap to the ball's surface is 0.85. At 10 per second the
        // ball lands after about 0.085 s, well within the 30 steps (0.25 s).
        ball->SetTransform (b2Vec2 (-15.0f, -9.0f), 0.0f);
        ball->SetLinearVelocity (b2Vec2 (0.0f, -10.0f));

        for (int i = 0; i < 30; ++i)
            w.Step (1.0f / 120.0f, 6, 2);

        EXPECT_TRUE (state.hitPending);
        EXPECT_NEAR (ball->GetLinearVelocity().y, 10.0f * r, 0.05f);
    }
}

TEST_F (PhysicsWorldTest, GravityReachesTheWorldAtTheNextBlock)
{
    processor.setGravity (20.0f);
    runOneBlock();

    EXPECT_FLOAT_EQ (world().GetGravity().x, 0.0f);
    // The world takes the gravity as a downward vector of that size.
    EXPECT_FLOAT_EQ (world().GetGravity().y, -20.0f);

    auto* ball = ballAt (3.2f, 8.0f);
    step (12);
    // After 12 steps (0.1 s) at 20 per second squared, the ball falls at 2 per second.
    EXPECT_NEAR (ball->GetLinearVelocity().y, -2.0f, 1.0e-3f);

    processor.setGravity (0.0f);
    runOneBlock();
    EXPECT_FLOAT_EQ (world().GetGravity().y, 0.0f);
}

TEST_F (PhysicsWorldTest, OnlyTheNewestPostedValueIsApplied)
{
    processor.setGravity (20.0f);
    processor.setGravity (3.0f);
    processor.setWallsHidden (true);
    processor.setWallsHidden (false);
    // A later post replaces an earlier one of the same kind, so one block applies gravity 3 and
    // leaves the walls shown.
    runOneBlock();

    EXPECT_FLOAT_EQ (world().GetGravity().y, -3.0f);
    EXPECT_FALSE (flowOf (processor).getPhysics().areWallsSensors());
}
