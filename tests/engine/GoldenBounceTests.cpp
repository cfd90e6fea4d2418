#include "support/EngineHarness.h"

#include <gtest/gtest.h>

// The whole life of one ball with real stepping: no bounce is made by hand, so these pin the
// physics, the note rules and the block flow together.

namespace
{
using E = MidiEvent;
using Events = std::vector<MidiEvent>;

struct CountedBounce
{
    int block;
    int note;
    int velocity;
};

// Key 60 held at 48 kHz in 512-sample blocks with the Default preset in force (gravity 85.52,
// bounce 0.95, decay 0.84, velocity 113.04, time 0.5, "UP" through "Major Triad Oct" 0, 4, 7, 12,
// the note set C D E F G A B): the ball runs down the funnel from wall to wall, each counted bounce
// playing the next step at 0.84 of the previous velocity.
const CountedBounce heldKeyBounces[] = {
    { 14, 64, 84 },  { 28, 67, 70 },  { 46, 72, 58 },  { 71, 60, 48 },  { 106, 64, 40 }, { 143, 67, 33 },
    { 175, 72, 27 }, { 195, 60, 22 }, { 209, 64, 18 }, { 221, 67, 15 }, { 234, 72, 12 }, { 246, 60, 10 },
    { 264, 64, 8 },  { 289, 67, 6 },  { 320, 72, 5 },  { 350, 60, 4 },  { 370, 64, 3 },  { 385, 67, 2 },
};

// The 19th counted bounce would play at 2 x 0.84, which truncates to 1: below 1.1 the ball falls
// silent, its note ends and the ball is removed in that block.
constexpr int removalBlock = 396;
} // namespace

TEST (GoldenBounces, AHeldKeyWithTheDefaultPresetBouncesEighteenTimesAndFallsSilent)
{
    EngineHarness engine (48000.0, 512);

    EXPECT_EQ (engine.run ({ E::noteOn (1, 60, 100, 0) }),
               (Events { E::noteOff (1, 60, 0), E::noteOn (1, 60, 100, 0) }));

    auto previousNote = 60;
    size_t nextBounce = 0;
    BallSnapshot lastSeen;

    for (int block = 1; block <= removalBlock; ++block)
    {
        SCOPED_TRACE (block);
        const auto snapshots = engine.processor.copyBallSnapshots();
        ASSERT_EQ (snapshots.size(), 1u);
        lastSeen = snapshots[0];

        Events expected;

        if (nextBounce < std::size (heldKeyBounces) && heldKeyBounces[nextBounce].block == block)
        {
            const auto& bounce = heldKeyBounces[nextBounce++];
            expected = { E::noteOff (1, previousNote, 0), E::noteOff (1, bounce.note, 7),
                         E::noteOn (1, bounce.note, bounce.velocity, 8) };
            previousNote = bounce.note;
        }
        else if (block == removalBlock)
        {
            expected = { E::noteOff (1, previousNote, 0) };
        }

        ASSERT_EQ (engine.run(), expected);
    }

    EXPECT_EQ (nextBounce, std::size (heldKeyBounces));

    // Why it went: its velocity, not its place. It was last seen inside the funnel, moving, with its
    // note sounding, after 18 counted bounces at velocity 2.
    EXPECT_TRUE (engine.flow().getBalls().empty());
    EXPECT_EQ (engine.flow().getPhysics().getWorld()->GetBodyCount(), 2);
    EXPECT_EQ (lastSeen.state.bounceCount, 18);
    EXPECT_FLOAT_EQ (lastSeen.state.velocity, 2.0f);
    EXPECT_TRUE (lastSeen.state.currentNote.active);
    EXPECT_TRUE (lastSeen.state.held);
    EXPECT_GT (lastSeen.y, PhysicsWorld::wallBottomY);
    EXPECT_GT (lastSeen.x, engine.processor.getWallGeometry().leftBottomX);
    EXPECT_LT (lastSeen.x, engine.processor.getWallGeometry().rightBottomX);

    EXPECT_TRUE (engine.run ({ E::noteOff (1, 60, 0) }).empty()) << "the key's ball is gone";
}

TEST (GoldenBounces, GravityAndTimeSetTheBounceTiming)
{
    // The same held key with other parameter values: the engine plays with them, editor or not.
    struct Case
    {
        const char* what;
        const char* id;
        float value;
        std::vector<int> firstBounceBlocks;
    };

    const Case cases[] = {
        { "the Default preset", nullptr, 0.0f, { 14, 28, 46 } },
        { "time 1.0 runs the world twice as fast", "time", 1.0f, { 7, 14, 23 } },
        { "gravity 9.8 lets the ball fall more slowly between the walls", "gravity", 9.8f, { 14, 31, 59 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineHarness engine (48000.0, 512);

        if (c.id != nullptr)
            engine.setParameter (c.id, c.value);

        engine.run ({ E::noteOn (1, 60, 100, 0) });
        std::vector<int> bounceBlocks;

        for (int block = 1; block < 100 && bounceBlocks.size() < 3; ++block)
            for (const auto& e : engine.run())
                if (e.isNoteOn())
                    bounceBlocks.push_back (block);

        EXPECT_EQ (bounceBlocks, c.firstBounceBlocks);
    }
}
