#pragma once

#include "engine/BallState.h"

#include <juce_box2d/juce_box2d.h>

#include <atomic>
#include <memory>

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
    runs beside it). The message thread never touches it: it posts the latest wanted gravity,
    ball restitution, ball collision filter and wall sensor state into single-value slots
    (post* below), and the audio thread applies them with applyPendingChanges() at the start of its
    next block or in prepareToPlay. Each slot holds only the newest value, so the slots can never
    overflow and the audio thread never waits. The widths are atomics written by either thread;
    wallsDirty tells the audio thread to rebuild the walls from them.
*/
class PhysicsWorld final
{
public:
    PhysicsWorld() = default;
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

    /** x of the left wall's line at y, from the geometry of the last rebuild. */
    float leftWallXAt (float y) const noexcept;
    float getLeftTopX() const noexcept { return leftTopX.load(); }
    float getLeftBottomX() const noexcept { return leftBottomX.load(); }
    float getRightTopX() const noexcept { return rightTopX.load(); }
    float getRightBottomX() const noexcept { return rightBottomX.load(); }

    //==============================================================================
    // Message thread: leave a change for the audio thread (only meaningful once the world exists).

    void postGravity (float g) noexcept;
    void postRestitution (float r) noexcept;
    void postBallCollisions (bool on) noexcept;
    void postWallsSensor (bool on) noexcept;

    //==============================================================================
    // Audio thread (or prepareToPlay) only.

    /** Makes the world with gravity (0, -9.81) when there is none yet. */
    void create();

    b2World* getWorld() noexcept { return world.get(); }
    const b2World* getWorld() const noexcept { return world.get(); }

    /** Applies what the message thread posted since the last call. A change of the balls'
        collision filters is applied only when the world is about to step (see refiltering below);
        otherwise it waits for such a block. */
    void applyPendingChanges (bool worldWillStep) noexcept;

    /** Destroys and rebuilds both walls, always solid, from the current widths. */
    void buildWalls();

    /** A ball body with its fixture at (x, y); it collides with the walls only. */
    b2Body* createBallBody (float x, float y, float restitution);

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

    void setGravity (float g) noexcept;
    void setRestitution (float r) noexcept;
    void setBallCollisions (bool on) noexcept;
    void setWallsSensor (bool on) noexcept;
    bool areWallsSensors() const noexcept;

    b2Body* getLeftWallBody() const noexcept { return leftWallBody; }
    b2Body* getRightWallBody() const noexcept { return rightWallBody; }

    /** Detaches the contact listener (prepareToPlay does so around the wall rebuild). */
    void detachContactListener() noexcept;

private:
    b2Body* makeWall (float bottomX, float topX);

    // The contact listener outlives the world: the world refers to it.
    B2ContactListener contactListener;
    std::unique_ptr<b2World> world;
    std::atomic<bool> worldReady { false };

    std::atomic<float> leftTopX { 0.0f }, leftBottomX { 0.0f }, rightTopX { 0.0f }, rightBottomX { 0.0f };
    b2Body* leftWallBody = nullptr;
    b2Body* rightWallBody = nullptr;

    std::atomic<float> topWidth { 5.0f };
    std::atomic<float> bottomWidth { 1.2f };
    std::atomic<bool> wallsDirty { false };

    template <typename Value>
    struct PendingValue
    {
        std::atomic<Value> value {};
        std::atomic<bool> pending { false };

        void post (Value v) noexcept
        {
            value.store (v, std::memory_order_relaxed);
            pending.store (true, std::memory_order_release);
        }

        template <typename Apply>
        void applyIfPosted (Apply&& apply) noexcept
        {
            // A value posted between the exchange and the load is applied now and again next time,
            // which is harmless: every slot sets a value, it does not add to one.
            if (pending.exchange (false, std::memory_order_acquire))
                apply (value.load (std::memory_order_relaxed));
        }
    };

    PendingValue<float> pendingGravity, pendingRestitution;
    PendingValue<bool> pendingBallCollisions, pendingWallsSensor;

    JUCE_DECLARE_NON_COPYABLE (PhysicsWorld)
};
