#include "engine/PhysicsWorld.h"

#include <algorithm>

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

float PhysicsWorld::leftWallXAt (float y) const noexcept
{
    const auto top = leftTopX.load();

    if (std::abs (wallBottomY - wallTopY) < 0.0001f)
        return top;

    return top + (y - wallTopY) / (wallBottomY - wallTopY) * (leftBottomX.load() - top);
}

//==============================================================================
void PhysicsWorld::postGravity (float g) noexcept
{
    pendingGravity.post (g);
}
void PhysicsWorld::postRestitution (float r) noexcept
{
    pendingRestitution.post (r);
}
void PhysicsWorld::postBallCollisions (bool on) noexcept
{
    pendingBallCollisions.post (on);
}
void PhysicsWorld::postWallsSensor (bool on) noexcept
{
    pendingWallsSensor.post (on);
}

void PhysicsWorld::applyPendingChanges (bool worldWillStep) noexcept
{
    if (world == nullptr)
        return;

    pendingGravity.applyIfPosted ([this] (float g) { setGravity (g); });
    pendingRestitution.applyIfPosted ([this] (float r) { setRestitution (r); });
    pendingWallsSensor.applyIfPosted ([this] (bool on) { setWallsSensor (on); });

    if (worldWillStep)
        pendingBallCollisions.applyIfPosted ([this] (bool on) { setBallCollisions (on); });
}

//==============================================================================
void PhysicsWorld::create()
{
    if (world != nullptr)
        return;

    world = std::make_unique<b2World> (b2Vec2 (0.0f, -9.81f));
    worldReady.store (true, std::memory_order_release);
}

b2Body* PhysicsWorld::makeWall (float bottomX, float topX)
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
    fixtureDef.isSensor = false;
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

    const auto c = wallCentreX;
    const auto top = topWidth.load();
    const auto bottom = bottomWidth.load();

    leftTopX.store (c - top / 2.0f);
    leftBottomX.store (c - bottom / 2.0f);
    rightTopX.store (c + top / 2.0f);
    rightBottomX.store (c + bottom / 2.0f);

    leftWallBody = makeWall (leftBottomX.load(), leftTopX.load());
    rightWallBody = makeWall (rightBottomX.load(), rightTopX.load());

    world->SetContactListener (&contactListener);
}

void PhysicsWorld::detachContactListener() noexcept
{
    if (world != nullptr)
        world->SetContactListener (nullptr);
}

b2Body* PhysicsWorld::createBallBody (float x, float y, float restitution)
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
    fixtureDef.restitution = restitution;
    fixtureDef.isSensor = false;
    fixtureDef.filter.categoryBits = ballCategoryBit;
    fixtureDef.filter.maskBits = wallCategoryMask;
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

void PhysicsWorld::setGravity (float g) noexcept
{
    if (world != nullptr)
        world->SetGravity (b2Vec2 (0.0f, -g));
}

void PhysicsWorld::setRestitution (float r) noexcept
{
    if (world == nullptr)
        return;

    for (auto* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody)
            for (auto* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                fixture->SetRestitution (r);
}

void PhysicsWorld::setBallCollisions (bool on) noexcept
{
    if (world == nullptr)
        return;

    for (auto* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && PhysicsWorld::ballStateOf (body) != nullptr)
            setCollisionMask (*body, on);
}

void PhysicsWorld::setWallsSensor (bool on) noexcept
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
