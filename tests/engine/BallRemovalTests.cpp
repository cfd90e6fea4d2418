#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The rules by which the block flow removes a ball without a counted bounce, and what the editor's
// snapshot holds. The world is frozen, so a ball stays where a test puts it.

namespace
{
using E = MidiEvent;
using Events = std::vector<MidiEvent>;

/** One launched ball in a frozen world, whose body a test moves by hand. */
class OneBallFixture : public ::testing::Test
{
protected:
    OneBallFixture()
    {
        engine.freezeWorld();
        engine.run ({ E::noteOn (1, 60, 100, 0) });
    }

    b2Body& body()
    {
        for (auto* b = engine.flow().getPhysics().getWorld()->GetBodyList(); b != nullptr; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody)
                return *b;

        throw std::logic_error ("no ball");
    }

    EngineHarness engine;
};

struct PlaceCase
{
    const char* name;
    float x, y;
    bool removed;
};

/** How ctest lists the case. */
static void PrintTo (const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class BallPlace : public OneBallFixture, public ::testing::WithParamInterface<PlaceCase>
{
};

constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();
} // namespace

TEST_P (BallPlace, ABallFarOutsideTheBoxIsRemovedWithItsNotes)
{
    body().SetTransform (b2Vec2 (GetParam().x, GetParam().y), 0.0f);

    const auto out = engine.run();

    if (GetParam().removed)
    {
        EXPECT_EQ (out, (Events { E::noteOff (1, 60, 0) })) << "its sounding launch note ends";
        EXPECT_TRUE (engine.flow().getBalls().empty());
        EXPECT_EQ (engine.flow().getPhysics().getWorld()->GetBodyCount(), 2);
    }
    else
    {
        EXPECT_TRUE (out.empty());
        EXPECT_EQ (engine.flow().getBalls().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P (Places, BallPlace,
                          ::testing::Values (PlaceCase { "BelowTheBox", 3.0f, -20.5f, true },
                                             PlaceCase { "LeftOfTheBox", -20.5f, 5.0f, true },
                                             PlaceCase { "RightOfTheBox", 30.5f, 5.0f, true },
                                             PlaceCase { "AboveTheBox", 3.0f, 60.5f, true },
                                             PlaceCase { "InsideTheBoxLowerLeft", -19.5f, -19.5f, false },
                                             PlaceCase { "InsideTheBoxUpperRight", 29.5f, 59.5f, false }),
                          [] (const ::testing::TestParamInfo<PlaceCase>& testCase)
                          { return std::string (testCase.param.name); });

TEST_F (OneBallFixture, ABallWhoseMotionIsNoLongerANumberIsRemoved)
{
    body().SetLinearVelocity (b2Vec2 (notANumber, 0.0f));

    EXPECT_EQ (engine.run(), (Events { E::noteOff (1, 60, 0) }));
    EXPECT_TRUE (engine.flow().getBalls().empty());

    engine.run ({ E::noteOn (1, 62, 100, 0) });
    ASSERT_EQ (engine.flow().getBalls().size(), 1u);
    body().SetLinearVelocity (b2Vec2 (5.0f, infinity));

    EXPECT_EQ (engine.run(), (Events { E::noteOff (2, 62, 0) }));
    EXPECT_TRUE (engine.flow().getBalls().empty());
}

namespace
{
struct StallCase
{
    const char* name;
    bool keyReleased;
    float speed;
    bool asleep;
    bool removed;
};

/** How ctest lists the case. */
static void PrintTo (const StallCase& c, std::ostream* os)
{
    *os << c.name;
}

class Stalling : public OneBallFixture, public ::testing::WithParamInterface<StallCase>
{
};
} // namespace

TEST_P (Stalling, ABallThatStopsWhileSilentIsRemoved)
{
    const auto& c = GetParam();

    // A released key ends the launch note, which leaves the ball silent until its next bounce.
    if (c.keyReleased)
        engine.run ({ E::noteOff (1, 60, 0) });

    body().SetLinearVelocity (b2Vec2 (c.speed, 0.0f));

    if (c.asleep)
        body().SetAwake (false);

    engine.run();

    EXPECT_EQ (engine.flow().getBalls().empty(), c.removed);
}

INSTANTIATE_TEST_SUITE_P (Cases, Stalling,
                          ::testing::Values (StallCase { "StillAfterItsKeyWentUp", true, 0.0f, false, true },
                                             StallCase { "CreepingAfterItsKeyWentUp", true, 0.09f, false, true },
                                             StallCase { "AsleepAfterItsKeyWentUp", true, 5.0f, true, true },
                                             StallCase { "MovingAfterItsKeyWentUp", true, 0.1f, false, false },
                                             StallCase { "StillWhileItsNoteSounds", false, 0.0f, false, false },
                                             StallCase { "AsleepWhileItsNoteSounds", false, 5.0f, true, false }),
                          [] (const ::testing::TestParamInfo<StallCase>& testCase)
                          { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (OneBallFixture, TheSnapshotCopiesEachBallsRecord)
{
    engine.setParameter ("max_bounces", 0); // two counted bounces: the first one is the last but one
    engine.allowEveryPitch();
    engine.bounce();
    engine.run();

    const auto snapshots = engine.processor.copyBallSnapshots();
    ASSERT_EQ (snapshots.size(), 1u);
    const auto& ball = snapshots[0];

    EXPECT_FLOAT_EQ (ball.x, body().GetPosition().x);
    EXPECT_FLOAT_EQ (ball.y, body().GetPosition().y);
    EXPECT_FLOAT_EQ (ball.radius, PhysicsWorld::ballRadius);
    EXPECT_TRUE (ball.state.lastBounce);
    EXPECT_EQ (ball.state.bounceCount, 1);
    EXPECT_EQ (ball.state.noteCount, 2);
    EXPECT_EQ (ball.state.lastNote, 64);
    EXPECT_EQ (ball.state.notes[1].note, 64);
    EXPECT_FALSE (ball.state.notes[0].sounding) << "the launch note ended at the bounce";
    EXPECT_TRUE (ball.state.currentNote.active);
    EXPECT_TRUE (ball.state.held);
}

TEST_F (OneBallFixture, TheSnapshotListsABodyWithoutARecordWithTheConstructionValues)
{
    // A dynamic body that carries no ball record, made after the ball: the body list holds the most
    // recent body first.
    auto* stray = engine.flow().getPhysics().createBallBody (3.0f, 7.0f);
    engine.run();

    const auto snapshots = engine.processor.copyBallSnapshots();
    ASSERT_EQ (snapshots.size(), 2u);

    EXPECT_FLOAT_EQ (snapshots[0].x, 3.0f);
    EXPECT_FLOAT_EQ (snapshots[0].y, 7.0f);
    EXPECT_FLOAT_EQ (snapshots[0].radius, PhysicsWorld::ballRadius);

    const BallState fresh;
    EXPECT_EQ (snapshots[0].state.noteCount, 0);
    EXPECT_EQ (snapshots[0].state.inputNote, fresh.inputNote);
    EXPECT_EQ (snapshots[0].state.velocity, fresh.velocity);
    EXPECT_EQ (snapshots[0].state.launchNoteId, 0);
    EXPECT_FALSE (snapshots[0].state.currentNote.active);

    EXPECT_EQ (snapshots[1].state.inputNote, 60);
    EXPECT_EQ (snapshots[1].state.noteCount, 1);

    engine.flow().getPhysics().getWorld()->DestroyBody (stray);
}

namespace
{
/** The snapshot is published before the block counts down its pending note-offs, which may then
    end notes: so a note, or the current note, may have stopped sounding since; nothing else may
    differ. */
bool sameNote (const BallNote& copy, const BallNote& record)
{
    return copy.noteId == record.noteId && copy.channel == record.channel && copy.note == record.note &&
           (copy.sounding == record.sounding || (copy.sounding && ! record.sounding)) &&
           copy.offScheduled == record.offScheduled;
}

/** Every field and all 128 note entries, so that a copy that skips work is shown to be a full copy. */
bool sameRecord (const BallState& copy, const BallState& record)
{
    for (int i = 0; i < BallState::maxNotes; ++i)
        if (! sameNote (copy.notes[i], record.notes[i]))
            return false;

    const auto& current = copy.currentNote;
    return copy.held == record.held && copy.heldSamples == record.heldSamples &&
           copy.releaseSamples == record.releaseSamples && copy.inputChannel == record.inputChannel &&
           copy.inputNote == record.inputNote && copy.launchNoteId == record.launchNoteId &&
           current.noteId == record.currentNote.noteId && current.channel == record.currentNote.channel &&
           current.note == record.currentNote.note &&
           (current.active == record.currentNote.active || (current.active && ! record.currentNote.active)) &&
           copy.noteCount == record.noteCount && copy.bounceCount == record.bounceCount &&
           copy.velocity == record.velocity && copy.released == record.released &&
           copy.hitPending == record.hitPending && copy.collisionEnabled == record.collisionEnabled &&
           copy.lastBounce == record.lastBounce && copy.lastNote == record.lastNote && copy.baseNote == record.baseNote;
}
} // namespace

TEST (BallSnapshots, EverySnapshotIsAFullCopyOfTheRecordsInBodyOrder)
{
    // Launches, releases and removals keep moving the balls between the snapshot's slots, whose
    // copies are brought up to date rather than made anew.
    EngineHarness engine (48000.0, 128);
    engine.setParameter ("time", 2.0f);
    const BallState fresh;
    size_t checked = 0;

    for (int block = 0; block < 3000; ++block)
    {
        Events input;

        if (block % 9 == 0)
            input.push_back (E::noteOn (1 + block % 3, 40 + block % 30, 20 + block % 100, block % 128));

        if (block % 13 == 5)
            input.push_back (E::noteOff (1 + (block - 5) % 3, 40 + (block - 5) % 30, 7));

        engine.run (input);

        const auto snapshots = engine.processor.copyBallSnapshots();
        size_t index = 0;

        for (auto* body = engine.flow().getPhysics().getWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (body->GetType() != b2_dynamicBody)
                continue;

            ASSERT_LT (index, snapshots.size());
            const auto* record = PhysicsWorld::ballStateOf (body);
            ASSERT_TRUE (sameRecord (snapshots[index++].state, record != nullptr ? *record : fresh)) << block;
            ++checked;
        }

        ASSERT_EQ (index, snapshots.size());
    }

    EXPECT_GT (checked, 5000u);
}
