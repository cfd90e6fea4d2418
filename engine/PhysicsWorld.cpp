#include "engine/PhysicsWorld.h"

#include <algorithm>
#include <thread>
#include <vector>

//==============================================================================
void B2ContactListener::BeginContact (b2Contact* contact)
{
    auto* fixtureA = contact->GetFixtureA();
    auto* fixtureB = contact->GetFixtureB();

    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        return;

    for (auto* fixture : { fixtureA, fixtureB })
        if (auto* ball = PhysicsWorld::ballStateOf (fixture->GetBody()))
            ball->hitPending = true;
}

bool BallOverlapQueryCallback::ReportFixture (b2Fixture* fixture)
{
    auto* other = fixture->GetBody();

    if (other == nullptr || other == body || PhysicsWorld::ballStateOf (other) == nullptr)
        return true;

    const auto d = other->GetPosition() - body->GetPosition();
    const auto minDistance = 2.0f * radius;

    if (minDistance * minDistance > d.LengthSquared())
    {
        found = true;
        return false;
    }

    return true;
}

//==============================================================================
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::maxWallWidth() noexcept
{
    return std::max (0.5f, 2.0f * (wallCentreX - (minX + 0.6f)));
}

void PhysicsWorld::setTopWidth (float width) noexcept
{
    topWidth.store (width < 0.5f ? 0.5f : std::min (width, maxWallWidth()));
    wallsDirty.exchange (true);
}

void PhysicsWorld::setBottomWidth (float width) noexcept
{
    bottomWidth.store (width < 0.5f ? 0.5f : std::min (width, maxWallWidth()));
    wallsDirty.exchange (true);
}

void PhysicsWorld::moveBottomWidth (float width) noexcept
{
    const auto b = bottomWidth.load();
    const auto t = topWidth.load();
    const auto m = maxWallWidth();
    auto d = width - b;
    const auto lo = std::max (0.5f - b, 0.5f - t);

    if (d < lo)
        d = lo;
    else
        d = std::min ({ d, m - b, m - t });

    bottomWidth.store (juce::jlimit (0.5f, m, b + d));
    wallsDirty.store (true);
    topWidth.store (juce::jlimit (0.5f, m, t + d));
    wallsDirty.store (true);
}

//==============================================================================
WallGeometry PhysicsWorld::wallsFromWidths (float top, float bottom) noexcept
{
    const auto c = wallCentreX;
    return { top, bottom, c - top / 2.0f, c - bottom / 2.0f, c + top / 2.0f, c + bottom / 2.0f };
}

float PhysicsWorld::leftWallXAt (const WallGeometry& walls, float y) noexcept
{
    if (std::abs (wallBottomY - wallTopY) < 0.0001f)
        return walls.leftTopX;

    return walls.leftTopX + (y - wallTopY) / (wallBottomY - wallTopY) * (walls.leftBottomX - walls.leftTopX);
}

WallGeometry PhysicsWorld::getWallGeometry() const noexcept
{
    if (! wallsBuilt.load (std::memory_order_acquire))
        return wallsFromWidths (topWidth.load(), bottomWidth.load());

    for (;;)
    {
        const auto before = geometrySequence.load (std::memory_order_acquire);

        if ((before & 1u) != 0)
        {
            // The audio thread is writing: six stores, never a wait, so this is brief.
            std::this_thread::yield();
            continue;
        }

        WallGeometry walls;
        walls.topWidth = publishedTopWidth.load (std::memory_order_relaxed);
        walls.bottomWidth = publishedBottomWidth.load (std::memory_order_relaxed);
        walls.leftTopX = publishedLeftTopX.load (std::memory_order_relaxed);
        walls.leftBottomX = publishedLeftBottomX.load (std::memory_order_relaxed);
        walls.rightTopX = publishedRightTopX.load (std::memory_order_relaxed);
        walls.rightBottomX = publishedRightBottomX.load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (geometrySequence.load (std::memory_order_relaxed) == before)
            return walls;
    }
}

void PhysicsWorld::publishWallGeometry (const WallGeometry& walls) noexcept
{
    const auto sequence = geometrySequence.load (std::memory_order_relaxed);
    geometrySequence.store (sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    publishedTopWidth.store (walls.topWidth, std::memory_order_relaxed);
    publishedBottomWidth.store (walls.bottomWidth, std::memory_order_relaxed);
    publishedLeftTopX.store (walls.leftTopX, std::memory_order_relaxed);
    publishedLeftBottomX.store (walls.leftBottomX, std::memory_order_relaxed);
    publishedRightTopX.store (walls.rightTopX, std::memory_order_relaxed);
    publishedRightBottomX.store (walls.rightBottomX, std::memory_order_relaxed);

    geometrySequence.store (sequence + 2, std::memory_order_release);
    wallsBuilt.store (true, std::memory_order_release);
}

//==============================================================================
bool PhysicsWorld::setGravity (float g) noexcept
{
    return gravity.set (g);
}

bool PhysicsWorld::setRestitution (float r) noexcept
{
    return restitution.set (r);
}

bool PhysicsWorld::setBallCollisions (bool on) noexcept
{
    return ballCollisions.set (on);
}

bool PhysicsWorld::setWallsHidden (bool hidden) noexcept
{
    return wallsHidden.set (hidden);
}

void PhysicsWorld::applyPendingChanges (bool worldWillStep) noexcept
{
    if (world == nullptr)
        return;

    gravity.applyIfChanged ([this] (float g) { applyGravity (g); });
    restitution.applyIfChanged ([this] (float r) { applyRestitution (r); });
    wallsHidden.applyIfChanged ([this] (bool hidden) { applyWallsSensor (hidden); });

    if (worldWillStep)
        ballCollisions.applyIfChanged ([this] (bool on) { applyBallCollisions (on); });
}

//==============================================================================
void PhysicsWorld::create (int ballCapacity)
{
    if (world != nullptr)
        return;

    world = std::make_unique<b2World> (b2Vec2 (0.0f, -gravity.get()));
    warmUp (ballCapacity);
    worldReady.store (true, std::memory_order_release);
}

void PhysicsWorld::warmUp (int ballCapacity)
{
    // Box2D takes bodies, fixtures, shapes and contacts from its block allocator, which asks the heap
    // whenever one of its size classes runs dry, and keeps its broad-phase tree, move buffer and pair
    // buffer on the heap, growing them as needed. Crowds of balls made, brought into contact and
    // destroyed here leave every one of them large enough for ballCapacity live balls, so later
    // launches and steps take nothing from the heap. Far from the funnel, before any wall, listener or
    // ball exists, so nothing of it is ever seen.
    //
    // What no warm-up can ready: a step takes its working arrays from Box2D's fixed 100 KB stack
    // (b2_stackSize), about 40 bytes per body and 8 per contact of the world, plus 240 bytes per
    // touching contact of the largest group of balls that touch one another. With a full crowd that
    // leaves room for about 300 touching contacts in one group. A step goes past it, and takes those
    // arrays from the heap, only with ball collisions on: for a pile of more than about a hundred
    // balls resting on one another, or when collisions are switched on while many balls overlap (each
    // overlapping pair then touches at once, and the block allocator grows for their contacts too).

    // The contacts of a spread crowd: balls colliding with each other, packed so that each pairs with
    // the 24 nearest, more than a crowd with ball collisions on brings together, even with the boxes of
    // fast balls stretched along their paths; and two static edges whose boxes span the crowd, so
    // that each ball gets two contacts, as it can have with the two walls.
    {
        constexpr float originX = 1000.0f, originY = 1000.0f, spacing = 0.25f;
        constexpr int columns = 16;
        const auto rows = (ballCapacity + columns - 1) / columns;
        const auto width = (float) columns * spacing, height = (float) rows * spacing;

        std::vector<b2Body*> bodies;
        bodies.reserve ((size_t) ballCapacity + 2);
        bodies.push_back (makeEdge (b2Vec2 (originX - 1.0f, originY - 1.0f),
                                    b2Vec2 (originX + width + 1.0f, originY + height + 1.0f)));
        bodies.push_back (makeEdge (b2Vec2 (originX - 1.0f, originY + height + 1.0f),
                                    b2Vec2 (originX + width + 1.0f, originY - 1.0f)));

        for (int i = 0; i < ballCapacity; ++i)
        {
            bodies.push_back (makeBall (originX + (float) (i % columns) * spacing,
                                        originY + (float) (i / columns) * spacing, wallCategoryMask | ballCategoryBit));
        }

        stepAndDestroy (bodies);
    }

    // The pair buffer: before a step the broad phase pairs every body made or moved since the last
    // one with every body whose box overlaps its own, once from each side. The most it must hold is a
    // whole crowd launched at one spot in one block beside both walls of a narrow funnel, where every
    // ball and wall pairs with every other: the same crowd made at one spot with two edges through it
    // (about 1.5 MB for 256 balls). Balls launched together collide only with the walls, as here.
    {
        constexpr float spotX = -1000.0f, spotY = 1000.0f;

        std::vector<b2Body*> bodies;
        bodies.reserve ((size_t) ballCapacity + 2);
        bodies.push_back (makeEdge (b2Vec2 (spotX - 1.0f, spotY - 1.0f), b2Vec2 (spotX + 1.0f, spotY + 1.0f)));
        bodies.push_back (makeEdge (b2Vec2 (spotX - 1.0f, spotY + 1.0f), b2Vec2 (spotX + 1.0f, spotY - 1.0f)));

        for (int i = 0; i < ballCapacity; ++i)
            bodies.push_back (makeBall (spotX, spotY, wallCategoryMask));

        stepAndDestroy (bodies);
    }
}

b2Body* PhysicsWorld::makeEdge (b2Vec2 from, b2Vec2 to)
{
    b2BodyDef bodyDef;
    auto* body = world->CreateBody (&bodyDef);
    b2EdgeShape edge;
    edge.Set (from, to);
    body->CreateFixture (&edge, 0.0f);
    return body;
}

void PhysicsWorld::stepAndDestroy (const std::vector<b2Body*>& bodies)
{
    // A step of no time finds and updates every contact and moves nothing.
    world->Step (0.0f, velocityIterations, positionIterations);

    for (auto* body : bodies)
        world->DestroyBody (body);
}

b2Body* PhysicsWorld::makeWall (float bottomX, float topX, bool sensor)
{
    b2BodyDef bodyDef;
    bodyDef.type = b2_staticBody;
    auto* body = world->CreateBody (&bodyDef);

    // The edge runs from the bottom end past the top measuring height, up to y = 11.
    const auto x11 = bottomX + (topX - bottomX) / (wallTopY - wallBottomY) * (wallEdgeTopY - wallBottomY);

    b2EdgeShape edge;
    edge.Set (b2Vec2 (bottomX, wallBottomY), b2Vec2 (x11, wallEdgeTopY));

    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.friction = 0.2f;
    fixtureDef.restitution = 0.0f;
    fixtureDef.density = 0.0f;
    fixtureDef.isSensor = sensor;
    fixtureDef.filter.categoryBits = 0x0001;
    fixtureDef.filter.maskBits = 0xFFFF;
    fixtureDef.filter.groupIndex = 0;
    body->CreateFixture (&fixtureDef);

    return body;
}

void PhysicsWorld::buildWalls()
{
    if (world == nullptr)
        return;

    if (leftWallBody != nullptr)
    {
        world->DestroyBody (leftWallBody);
        leftWallBody = nullptr;
    }

    if (rightWallBody != nullptr)
    {
        world->DestroyBody (rightWallBody);
        rightWallBody = nullptr;
    }

    const auto walls = wallsFromWidths (topWidth.load(), bottomWidth.load());

    // Hidden walls stay hidden through a rebuild: balls must not bounce off walls nobody sees.
    const auto sensor = wallsHidden.get();
    leftWallBody = makeWall (walls.leftBottomX, walls.leftTopX, sensor);
    rightWallBody = makeWall (walls.rightBottomX, walls.rightTopX, sensor);
    publishWallGeometry (walls);

    world->SetContactListener (&contactListener);
}

void PhysicsWorld::detachContactListener() noexcept
{
    if (world != nullptr)
        world->SetContactListener (nullptr);
}

b2Body* PhysicsWorld::createBallBody (float x, float y)
{
    return makeBall (x, y, wallCategoryMask);
}

b2Body* PhysicsWorld::makeBall (float x, float y, uint16_t mask)
{
    jassert (world != nullptr);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set (x, y);
    auto* body = world->CreateBody (&bodyDef);

    b2CircleShape circle;
    circle.m_radius = ballRadius;

    b2FixtureDef fixtureDef;
    fixtureDef.shape = &circle;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.0f;
    fixtureDef.restitution = restitution.get();
    fixtureDef.isSensor = false;
    fixtureDef.filter.categoryBits = ballCategoryBit;
    fixtureDef.filter.maskBits = mask;
    fixtureDef.filter.groupIndex = 0;
    body->CreateFixture (&fixtureDef);

    return body;
}

void PhysicsWorld::applyImpulse (b2Body& body, float k) noexcept
{
    body.ApplyLinearImpulse (b2Vec2 (k, 0.0f), body.GetWorldCenter()); // wakes the body
}

bool PhysicsWorld::spawnPositionClear (b2Body& body)
{
    const auto p = body.GetPosition();
    const auto reach = 2.1f * ballRadius;

    b2AABB box;
    box.lowerBound = b2Vec2 (p.x - reach, p.y - reach);
    box.upperBound = b2Vec2 (p.x + reach, p.y + reach);

    BallOverlapQueryCallback callback (&body, ballRadius);
    world->QueryAABB (&callback, box);
    return ! callback.found;
}

void PhysicsWorld::setCollisionMask (b2Body& body, bool withBalls) noexcept
{
    const auto mask = static_cast<uint16_t> (withBalls ? (wallCategoryMask | ballCategoryBit) : wallCategoryMask);

    for (auto* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        auto filter = fixture->GetFilterData();

        if (filter.maskBits == mask)
            continue;

        filter.maskBits = mask;
        fixture->SetFilterData (filter); // refilters the fixture's contacts
    }
}

void PhysicsWorld::applyGravity (float g) noexcept
{
    world->SetGravity (b2Vec2 (0.0f, -g));
}

void PhysicsWorld::applyRestitution (float r) noexcept
{
    for (auto* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody)
            for (auto* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                fixture->SetRestitution (r);
}

void PhysicsWorld::applyBallCollisions (bool on) noexcept
{
    for (auto* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && PhysicsWorld::ballStateOf (body) != nullptr)
            setCollisionMask (*body, on);
}

void PhysicsWorld::applyWallsSensor (bool on) noexcept
{
    for (auto* body : { leftWallBody, rightWallBody })
    {
        if (body == nullptr)
            continue;

        if (auto* fixture = body->GetFixtureList(); fixture != nullptr && fixture->IsSensor() != on)
        {
            body->SetAwake (true);
            fixture->SetSensor (on);
        }
    }
}

bool PhysicsWorld::areWallsSensors() const noexcept
{
    return leftWallBody != nullptr && leftWallBody->GetFixtureList() != nullptr &&
           leftWallBody->GetFixtureList()->IsSensor();
}
