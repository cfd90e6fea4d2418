#pragma once

#include "engine/BallState.h"
#include "engine/WallGeometry.h"

#include <juce_box2d/juce_box2d.h>

#include <atomic>
#include <memory>
#include <vector>

/** Marks a ball's bounce when it starts touching a solid wall or another ball. */
class B2ContactListener final : public b2ContactListener
{
public:
    void BeginContact (b2Contact* contact) override;
};

/** Finds another ball whose centre lies closer than two radii to the asking ball. */
class BallOverlapQueryCallback final : public b2QueryCallback
{
public:
    BallOverlapQueryCallback (b2Body* askingBody, float ballRadius)
        : body (askingBody)
        , radius (ballRadius)
    {
    }

    bool ReportFixture (b2Fixture* fixture) override;

    bool found = false;
    b2Body* body = nullptr;
    float radius = 0.0f;
};

/**
    The Box2D funnel: two static slanted walls and one dynamic circle per live ball.

    Thread rule: the b2World belongs to the audio thread (processBlock, and prepareToPlay which never
    runs beside it). Any other thread only states what it wants: the gravity, the balls' restitution,
    whether balls collide with each other and whether the walls are hidden. Each of these is one
    atomic value, the engine's own setting, with a flag that says it changed; the audio thread
    applies the newest values to the world with applyPendingChanges() at the start of its next block
    or in prepareToPlay. Nothing queues, so nothing can overflow and the audio thread never waits.
    Setting a value that is already set changes nothing.

    The widths are atomics written by either thread; wallsDirty tells the audio thread to rebuild the
    walls from them. The geometry of the walls it builds is published as one WallGeometry that other
    threads read whole.
*/
class PhysicsWorld final
{
public:
    PhysicsWorld();
    ~PhysicsWorld();

    static constexpr float minX = -1.0f;
    static constexpr float maxX = 7.4f;
    static constexpr float minY = -0.5f;
    static constexpr float maxY = 12.0f;
    static constexpr float wallCentreX = 3.2f;
    static constexpr float wallBottomY = 0.5f;
    static constexpr float wallTopY = 10.5f;
    static constexpr float wallEdgeTopY = 11.0f;
    static constexpr float ballRadius = 0.15f;
    static constexpr double fixedTimeStep = 1.0 / 120.0;
    static constexpr uint16_t wallCategoryMask = 0x0001;
    static constexpr uint16_t ballCategoryBit = 0x0002;
    static constexpr int32_t velocityIterations = 6;
    static constexpr int32_t positionIterations = 2;

    /** The ball record a body carries as user data; none for a wall. */
    static BallState* ballStateOf (const b2Body* body) noexcept
    {
        return body != nullptr ? static_cast<BallState*> (body->GetUserData()) : nullptr;
    }

    //==============================================================================
    // Either thread.

    /** True once create() has made the world; it then lives until destruction. */
    bool exists() const noexcept { return worldReady.load (std::memory_order_acquire); }

    /** max (0.5, 2 x (wallCentreX - (minX + 0.6))): 7.2. */
    static float maxWallWidth() noexcept;

    void setTopWidth (float width) noexcept;
    void setBottomWidth (float width) noexcept;
    /** Moves both widths by one shift so that the bottom width becomes the value where both allow it. */
    void moveBottomWidth (float width) noexcept;
    float getTopWidth() const noexcept { return topWidth.load(); }
    float getBottomWidth() const noexcept { return bottomWidth.load(); }

    /** Consumed by the block flow: a width changed since the last rebuild. */
    bool consumeWallsDirty() noexcept { return wallsDirty.exchange (false); }
    bool areWallsDirty() const noexcept { return wallsDirty.load(); }

    /** The walls as they stand, read whole. Before the first walls are built: the walls that the
        current widths will give. */
    WallGeometry getWallGeometry() const noexcept;

    /** The geometry that buildWalls makes from two widths. */
    static WallGeometry wallsFromWidths (float topWidth, float bottomWidth) noexcept;

    /** x of the left wall's line at y. */
    static float leftWallXAt (const WallGeometry& walls, float y) noexcept;
    float leftWallXAt (float y) const noexcept { return leftWallXAt (getWallGeometry(), y); }

    /** The settings the world follows; each setter returns whether the value changed. The world
        takes a change at the next block (ball collision filters at the next block that steps). */
    bool setGravity (float g) noexcept;
    bool setRestitution (float r) noexcept;
    bool setBallCollisions (bool on) noexcept;
    /** Hidden walls are sensors: balls pass them and no bounce on them counts. */
    bool setWallsHidden (bool hidden) noexcept;

    float getGravity() const noexcept { return gravity.get(); }
    float getRestitution() const noexcept { return restitution.get(); }
    bool getBallCollisions() const noexcept { return ballCollisions.get(); }
    bool getWallsHidden() const noexcept { return wallsHidden.get(); }

    //==============================================================================
    // Audio thread (or prepareToPlay) only.

    /** Makes the world when there is none yet, with the current gravity, and readies Box2D's
        allocators for this many live balls (see warmUp). */
    void create (int ballCapacity);

    b2World* getWorld() noexcept { return world.get(); }
    const b2World* getWorld() const noexcept { return world.get(); }

    /** Applies the settings that changed since the last call. A change of the balls' collision
        filters is applied only when the world is about to step (see refiltering below); otherwise
        it waits for such a block. */
    void applyPendingChanges (bool worldWillStep) noexcept;

    /** Destroys and rebuilds both walls from the current widths, as sensors while the walls are
        hidden, and publishes their geometry. */
    void buildWalls();

    /** A ball body with its fixture at (x, y) with the current restitution; it collides with the
        walls only. */
    b2Body* createBallBody (float x, float y);

    /** Pushes the ball to the right by the impulse (k, 0) at its centre. */
    static void applyImpulse (b2Body& body, float k) noexcept;

    /** True when no other ball's centre is closer than two radii to this ball's centre. */
    bool spawnPositionClear (b2Body& body);

    /** Gives every fixture of the body the mask of walls plus balls, or of walls only; a fixture
        that already has that mask is left alone.

        Refiltering: Box2D 2.3 re-buffers a refiltered fixture's broad-phase proxy for pair
        finding, and when a body is destroyed it removes only one buffered entry of each proxy. A
        proxy buffered twice between two world steps (made and refiltered, or refiltered twice)
        and then destroyed leaves a stale entry that corrupts the next step. The buffer is empty
        right after a step, so the engine refilters only in blocks that step, and never the same
        fixture twice in one block. */
    static void setCollisionMask (b2Body& body, bool withBalls) noexcept;

    bool areWallsSensors() const noexcept;

    b2Body* getLeftWallBody() const noexcept { return leftWallBody; }
    b2Body* getRightWallBody() const noexcept { return rightWallBody; }

    /** Detaches the contact listener (prepareToPlay does so around the wall rebuild). */
    void detachContactListener() noexcept;

private:
    b2Body* makeWall (float bottomX, float topX, bool sensor);
    b2Body* makeBall (float x, float y, uint16_t mask);
    void warmUp (int ballCapacity);
    b2Body* makeEdge (b2Vec2 from, b2Vec2 to);
    void stepAndDestroy (const std::vector<b2Body*>& bodies);
    void publishWallGeometry (const WallGeometry& walls) noexcept;

    void applyGravity (float g) noexcept;
    void applyRestitution (float r) noexcept;
    void applyBallCollisions (bool on) noexcept;
    void applyWallsSensor (bool on) noexcept;

    // The contact listener outlives the world: the world refers to it.
    B2ContactListener contactListener;
    std::unique_ptr<b2World> world;
    std::atomic<bool> worldReady { false };

    b2Body* leftWallBody = nullptr;
    b2Body* rightWallBody = nullptr;

    std::atomic<float> topWidth { 5.0f };
    std::atomic<float> bottomWidth { 1.2f };
    std::atomic<bool> wallsDirty { false };

    // The published wall geometry, a sequence lock: the audio thread writes it without waiting (the
    // count is odd while it writes); a reader copies it and tries again if the count moved.
    std::atomic<uint32_t> geometrySequence { 0 };
    std::atomic<float> publishedTopWidth { 0.0f }, publishedBottomWidth { 0.0f };
    std::atomic<float> publishedLeftTopX { 0.0f }, publishedLeftBottomX { 0.0f };
    std::atomic<float> publishedRightTopX { 0.0f }, publishedRightBottomX { 0.0f };
    std::atomic<bool> wallsBuilt { false };

    /** A setting of the world: its value, and whether the world still has to take it. */
    template <typename Value>
    struct WorldSetting
    {
        explicit WorldSetting (Value initial) noexcept
            : value (initial)
        {
        }

        bool set (Value v) noexcept
        {
            if (value.exchange (v) == v)
                return false;

            changed.store (true, std::memory_order_release);
            return true;
        }

        Value get() const noexcept { return value.load(); }

        template <typename Apply>
        void applyIfChanged (Apply&& apply) noexcept
        {
            // The value is read after the flag: a change made in between is applied now and again
            // next time, which is harmless, since applying sets a value rather than adding to one.
            // Checked before it is taken: the taking is a locked instruction, and nearly every block
            // finds nothing changed.
            if (changed.load (std::memory_order_relaxed) && changed.exchange (false, std::memory_order_acquire))
                apply (value.load());
        }

        std::atomic<Value> value;
        std::atomic<bool> changed { false };
    };

    WorldSetting<float> gravity { 9.81f };
    WorldSetting<float> restitution { 0.7f };
    WorldSetting<bool> ballCollisions { false };
    WorldSetting<bool> wallsHidden { false };

    JUCE_DECLARE_NON_COPYABLE (PhysicsWorld)
};
